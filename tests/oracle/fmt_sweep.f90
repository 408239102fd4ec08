program sweep
  real :: v
  integer :: i, seed
  seed = 12345
  do i = 1, 200000
    seed = mod(seed * 16807, 2147483647)
    if (seed < 0) seed = seed + 2147483647
    v = real(seed) / 2147483647.0 * 20.0 - 10.0
    if (mod(i,3) == 0) v = v / 1000.0
    if (mod(i,7) == 0) v = anint(v * 1000.0) / 1000.0 + 0.0005
    write(*,'(z8.8,1x,f9.4,f8.3,f6.2,f4.2,f5.0,e12.4)') transfer(v, 0), v, v, v, v, v, v
  end do
end program
