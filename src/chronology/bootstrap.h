// Bootstrap confidence limits of a year's mean: resampling with the
// Wichmann-Hill generator, a jackknife for the acceleration, and the
// bias-corrected and accelerated (BCa) percentile interval.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "series/blocks.h"
#include "series/io.h"

namespace tovrin {

// Block rand: the three seeds of the uniform generator. The mean-chronology
// builder resets them at the start of every call, so the same data always
// give the same limits.
struct Rand {
  static constexpr int32_t kIx = 12848, kIy = 13079, kIz = 22085;
  int32_t ix = kIx, iy = kIy, iz = kIz;
  void reset() {
    ix = kIx;
    iy = kIy;
    iz = kIz;
  }
};

// random: a uniform deviate in [0, 1) (Wichmann-Hill, 32-bit); advances the
// seeds.
float random(Rand& r);

// ppnd: the normal quantile of p (Beasley-Springer). p not strictly between
// 0 and 1: ifault = 1 and 0 is returned; otherwise ifault = 0.
float ppnd(float p, int32_t& ifault);

// alnorm: the normal tail area (Hill): above x when upper is true, else
// below x.
float alnorm(float x, bool upper);

// Jackknife removal code: a value replaced by it is left out by `update`.
inline constexpr float kRemoved = -32368.0f;

// update: the sample without the value left out: every value of x[0..n-1]
// that is not the removal code, copied in order into out; m receives their
// number.
void update(int32_t n, const float* x, int32_t& m, float* out);

// Order-statistic indices (1-based) of the bias-corrected (k1, k2) and the
// BCa (k3, k4) limits, or the fault that leaves them unset.
struct BcaIndices {
  int32_t k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  int32_t fault = 0;
};

// biasad: the order-statistic indices of the bias-corrected and BCa limits
// of the B sorted or unsorted replicates rep about theta, with z the normal
// quantile of the interval and a the acceleration. The fault is 3 when no
// replicate is at or below theta, 4 when all but at most one lie below it
// (or there is none); the indices are then not set.
BcaIndices biasad(float theta, std::span<const float> rep, float a, float z);

// The replicates of a Monte Carlo interval and its settings.
struct MonteInput {
  float theta = 0.0f;     // the full-sample estimate
  float alpha = 95.0f;    // the interval's level in percent
  float accel = 0.0f;     // the acceleration of the BCa interval
  std::span<float> rep;   // the B replicate estimates, sorted ascending in place
  int32_t lo_open = 1;    // 1: no lower bound on the replicates; 0: closed at lo
  float lo = 0.0f;
  int32_t hi_open = 1;    // 1: no upper bound on the replicates; 0: closed at hi
  float hi = 0.0f;
};

// monte: the Monte Carlo confidence interval of level alpha (percent) from
// the B replicate estimates. res: 0 normal lower, 1 normal upper,
// 2 percentile lower, 3 percentile upper, 4 bias-corrected lower, 5 upper,
// 6 BCa lower, 7 BCa upper. Returns the fault: 0 none, 1/2 replicate outside
// a closed range, 3/4 replicates on one side of theta, 5 lower percentile
// index below 5, 6 alpha >= 100, 7 alpha <= 0 or equal percentile indices.
// After faults 3, 4, 5 and 7, res[2..7] are left as they were.
int32_t monte(const MonteInput& in, std::array<float, 8>& res);

// accel: the acceleration of the BCa interval from the k jackknife
// pseudo-values: sum p^3 / (6 (sum p^2)^1.5), and 0 when that denominator is
// 0 (every leave-one-out mean equals the full-sample mean).
float accel(std::span<const float> pseudo);

// One year's sample for the jackknife of mccon.
struct JackknifeSample {
  std::span<float> x;       // the k values, each replaced by the removal code in turn and put back
  std::span<float> work;    // 2k values (or more): the sample of each leave-one-out mean and biwgt's weights
  std::span<float> pseudo;  // the k pseudo-values (out)
  float theta = 0.0f;       // the full-sample mean
  int32_t mean_type = 0;    // biwgt's mean type of the leave-one-out means
};

// mccon: the jackknife and the interval of one sample: the mean with each
// value left out in turn (biwgt with tuning constant 7.5 under the sample's
// mean type), the pseudo-values (theta - mean) (k - 1), their acceleration,
// and monte's interval of level alpha from the B replicate means rep (sorted
// on return) into res. Returns the fault code of the interval.
int32_t mccon(const JackknifeSample& s, float alpha, std::span<float> rep, std::array<float, 8>& res,
              Console& con);

// boot_count: the replicate count for a year of k values: 1000, 700 for six
// values, 0 below six.
inline int32_t boot_count(int32_t k) { return k < 6 ? 0 : (k == 6 ? 700 : 1000); }

// One of the generator's three congruential sequences laid out along its
// cycle (every non-zero residue, as the multipliers are primitive roots), so
// that a run of draws reads consecutive entries instead of stepping the seed.
struct SeedCycle {
  int32_t a, m, period;
  std::vector<uint16_t> seq;    // seq[t]: the seed after t steps from 1
  std::vector<uint16_t> where;  // where[s]: the position of seed s
  std::vector<float> part;      // part[t]: float(seq[t+1]) / m, repeated past the period
  SeedCycle(int32_t a, int32_t m);
};

// The generator's three seed cycles, built once and only read after.
struct SeedCycles {
  SeedCycle x{171, 30269}, y{172, 30307}, z{170, 30323};
};

// The generator's seeds from reset after `draws` uniforms: each seed moved
// ahead along its cycle by the draws modulo the cycle's period, where `random`
// called that many times would leave it.
Rand rand_after(const SeedCycles& cycles, int64_t draws);

// wide_lanes: whether this processor has the wider vector unit (AVX2) on
// which the bootstrap takes the means of its resamples eight at a time
// instead of four, to the same bits. Never in the ThreadSanitizer build.
bool wide_lanes();

// Work storage of the bootstrap, allocated once at full capacity and reused
// for every year and replicate. The bootstrap of a chronology's years runs on
// `threads` threads: this storage serves the first, `helpers` (made when
// first needed, sharing the seed cycles) the others.
struct BootWork {
  BootWork() = default;
  explicit BootWork(std::shared_ptr<const SeedCycles> shared) : cycles(std::move(shared)) {}

  std::vector<float> sorted = std::vector<float>(kMaxSeries);       // year's values, ascending
  std::vector<int32_t> rank = std::vector<int32_t>(kMaxSeries);     // rank of each value in series order
  std::vector<int32_t> order = std::vector<int32_t>(kMaxSeries);    // series position of each rank
  std::vector<int32_t> count = std::vector<int32_t>(8 * kMaxSeries);  // draws per series, 4 or 8 resamples side by side
  std::vector<int32_t> drawn = std::vector<int32_t>(8 * kMaxSeries);  // 4 or 8 replicates' draws
  std::vector<float> runs = std::vector<float>(8 * (kMaxSeries + 4));    // 4 or 8 resamples, ascending, each with room for 4 more
  std::vector<float> sample = std::vector<float>(8 * kMaxSeries);        // the same, interleaved
  std::vector<float> pseudo = std::vector<float>(kMaxSeries);       // jackknife pseudo-values
  std::vector<int32_t> first = std::vector<int32_t>(kMaxSeries);    // ranks starting a run of equal values
  std::vector<float> loo = std::vector<float>(kMaxSeries);          // leave-one-out mean by rank
  std::vector<float> rep = std::vector<float>(1000);                // replicate means
  std::shared_ptr<const SeedCycles> cycles = std::make_shared<const SeedCycles>();
  bool wide = wide_lanes();  // means eight at a time (only where wide_lanes()); false: four at a time
  int32_t threads = 1;                                // threads of a chronology's bootstrap
  std::vector<std::unique_ptr<BootWork>> helpers;     // storage of threads 2, 3, ...
  // Starts one helper thread on its work; throws (std::system_error) when the
  // system gives no thread. Empty: a plain std::thread. Tests replace it.
  std::function<std::thread(std::function<void()>)> start_thread;
};

// The 95% limits of one year's mean and the fault code of their interval
// (0 when the interval was found).
struct BootLimits {
  float lower = 0.0f;
  float upper = 0.0f;
  int32_t fault = 0;
};

// bootcl: the 95% bootstrap limits of one year's mean. x: the year's k
// values (1 to kMaxSeries) in series order; theta: the year's mean as biwgt
// gave it (before a negative mean is set to 0). k < 6: both limits are
// theta. Otherwise B replicates (boot_count) are drawn with `random` from
// rnd, their means taken as biwgt would take them under mean_type with
// tuning constant 7.5, the jackknife gives the acceleration, and the limits
// are the BCa limits. When the interval reports a fault both limits are
// theta and the fault is returned with them (0 for k < 6).
BootLimits bootcl(std::span<const float> x, float theta, int32_t mean_type, Rand& rnd, BootWork& w);

// One year of a chronology's bootstrap: its k values in series order, from
// position `first` of the chronology's samples, and its mean theta as biwgt
// gave it; its limits go to row `row` of the limit series.
struct BootYear {
  std::size_t first = 0;
  int32_t k = 0;
  float theta = 0.0f;
  std::size_t row = 0;
};

// boot_years: bootcl for every year of a chronology, years in order as one
// stream of draws from the reset seeds: each year starts the generator where
// the years before it leave it (the draws of a year of k values are
// boot_count(k) * k), so its limits are the same whatever order the years run
// in. The years run on boot.threads threads, each with storage of its own;
// each year writes only its own row of lo and hi.
void boot_years(std::span<const BootYear> years, std::span<const float> samples, int32_t mean_type,
                BootWork& boot, float* lo, float* hi);

// bootshift: the limits moved with a variance-stabilized chronology: every
// year whose chronology value moved from before[i] to after[i] has both
// limits moved by the same amount (all four series of one length).
void bootshift(std::span<const float> before, std::span<const float> after, std::span<float> lower,
               std::span<float> upper);

}  // namespace tovrin
