// Format texts: the fixed-column layouts of every line tovrin reads or writes.
//
// A format text such as "(i4,2x,a8,10i6)" is compiled once into a list of parts
// and then run for every record. Supported descriptors (upper or lower case):
//   iN, iN.m      integer right-justified in N columns
//   fN.d          real with d decimals; eN.d, dN.d exponent forms
//   aN, a         text (a: the item's own length)
//   nX            n blanks (skip n columns when reading)
//   tN, tlN, trN  move to column N, n left, n right (writing over what stood)
//   /             end of record
//   $ or \        no line end after the last record (prompts)
//   :             stop here when no items remain
//   'text' "text" literals (a doubled quote stands for itself), nHtext
//   repeat counts before descriptors and groups, nested groups
// When the items outlast the format, a new record starts and the format
// resumes from its last top-level group (from its start when there is none).
// Writing stops at the first data descriptor with no item left. A number too
// wide for its field is written as asterisks.
//
// Reading: blanks in a numeric field are ignored, an all-blank field reads 0,
// fN.d without a decimal point implies d decimals, a short record is padded
// with blanks; letters or a second sign make the read malformed. Each read ends
// done, malformed or at end of file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "series/blocks.h"

namespace tovrin {

enum class ReadOutcome { done, malformed, eof };

// A value to write: a number, a text, or an array of numbers or texts.
class Out {
 public:
  enum class Kind : uint8_t { integer, real, text, ints, reals, doubles, texts, idents };
  Out(int v) : kind_(Kind::integer), i_(v) {}
  Out(long v) : kind_(Kind::integer), i_(v) {}
  Out(long long v) : kind_(Kind::integer), i_(v) {}
  Out(float v) : kind_(Kind::real), d_(v) {}
  Out(double v) : kind_(Kind::real), d_(v) {}
  Out(std::string_view s) : kind_(Kind::text), s_(s) {}
  Out(const char* s) : kind_(Kind::text), s_(s) {}
  Out(const std::string& s) : kind_(Kind::text), s_(s) {}
  template <std::size_t N>
  Out(const Field<N>& f) : kind_(Kind::text), s_(f.view()) {}
  Out(std::span<const int32_t> v) : kind_(Kind::ints), p_(v.data()), n_(v.size()) {}
  Out(std::span<const float> v) : kind_(Kind::reals), p_(v.data()), n_(v.size()) {}
  Out(std::span<const double> v) : kind_(Kind::doubles), p_(v.data()), n_(v.size()) {}
  Out(std::span<const std::string_view> v) : kind_(Kind::texts), p_(v.data()), n_(v.size()) {}
  Out(std::span<const Ident> v) : kind_(Kind::idents), p_(v.data()), n_(v.size()) {}

  Kind kind() const { return kind_; }
  std::size_t count() const { return kind_ <= Kind::text ? 1 : n_; }
  bool is_text(std::size_t k) const;
  bool is_real(std::size_t k) const;
  long long as_int(std::size_t k) const;
  double as_real(std::size_t k) const;
  std::string_view as_text(std::size_t k) const;

 private:
  Kind kind_;
  long long i_ = 0;
  double d_ = 0;
  std::string_view s_;
  const void* p_ = nullptr;
  std::size_t n_ = 0;
};

// A place to read into: a number, a fixed text field, or an array of numbers.
class In {
 public:
  enum class Kind : uint8_t { integer, real, dreal, text, string, ints, reals };
  In(int32_t& v) : kind_(Kind::integer), p_(&v) {}
  In(float& v) : kind_(Kind::real), p_(&v) {}
  In(double& v) : kind_(Kind::dreal), p_(&v) {}
  In(std::span<char> field) : kind_(Kind::text), p_(field.data()), n_(field.size()) {}
  template <std::size_t N>
  In(Field<N>& f) : kind_(Kind::text), p_(f.c.data()), n_(N) {}
  // A std::string read as a text variable of a given length.
  In(std::string& s, std::size_t length) : kind_(Kind::string), p_(&s), n_(length) {}
  In(std::span<int32_t> v) : kind_(Kind::ints), p_(v.data()), n_(v.size()) {}
  In(std::span<float> v) : kind_(Kind::reals), p_(v.data()), n_(v.size()) {}

  Kind kind() const { return kind_; }
  std::size_t count() const { return (kind_ == Kind::ints || kind_ == Kind::reals) ? n_ : 1; }
  void* ptr() const { return p_; }
  std::size_t length() const { return n_; }

 private:
  Kind kind_;
  void* p_;
  std::size_t n_ = 0;
};

// Where a read takes its records from.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next record, without its line end; false at end of file.
  virtual bool next(std::string& line) = 0;
};

// Records held in memory (an answer typed at the console, a line in hand).
class StringLines : public LineSource {
 public:
  explicit StringLines(std::string_view text);
  StringLines(std::initializer_list<std::string_view> lines);
  bool next(std::string& line) override;
  std::size_t consumed() const { return pos_; }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

struct FormatPart;

class Format {
 public:
  // Compile a format text fixed in the program; a malformed text is a
  // programming error (std::invalid_argument).
  explicit Format(std::string_view text);
  // Compile a format text that came from outside (a data file); nullopt and a
  // message when it is malformed.
  static std::optional<Format> parse(std::string_view text, std::string* error = nullptr);

  Format(const Format&);
  Format& operator=(const Format&);
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;
  ~Format();

  // Write the items; records are separated by '\n' and the last one ends with
  // '\n' unless the format holds '$'.
  std::string write(std::initializer_list<Out> items) const;
  std::string write(std::span<const Out> items) const;
  void append(std::string& dst, std::span<const Out> items) const;

  // Read items from the source, one record at least.
  ReadOutcome read(LineSource& src, std::initializer_list<In> items) const;
  ReadOutcome read(LineSource& src, std::span<const In> items) const;

  bool no_line_end() const { return no_advance_; }
  bool has_data_descriptor() const { return has_data_; }
  const std::string& text() const { return text_; }

 private:
  Format() = default;
  std::string text_;
  std::vector<FormatPart> parts_;
  std::size_t reversion_ = 0;  // part index where reversion starts
  bool no_advance_ = false;
  bool has_data_ = false;
  friend struct FormatCompiler;
  friend struct FormatRunner;
};

// Read a record of integers written free-form (blanks or commas between them)
// into out; malformed when fewer numbers stand on the line or one of them is
// not an integer. What follows the last number read is not looked at.
ReadOutcome read_ints(std::string_view line, std::span<int32_t> out);

// Read the first number written free-form on a record (after blanks) as a
// real: "12", "-0.5", "1.5e2"; malformed when it is no number.
ReadOutcome read_real(std::string_view line, float& out);

}  // namespace tovrin
