! Reference for normal_sweep.sh: normal quantile, normal tail area and the
! uniform generator in single precision, as published, printed as bit patterns.
real function ppnd(p, ifault)
  real p, q, r
  integer ifault
  real, parameter :: split=0.42e0, a0=2.50662823884e0, a1=-18.61500062529e0, a2=41.39119773534e0, &
    a3=-25.44106049637e0, b1=-8.47351093090e0, b2=23.08336743743e0, b3=-21.06224101826e0, &
    b4=3.13082909833e0, c0=-2.78718931138e0, c1=-2.29796479134e0, c2=4.85014127135e0, &
    c3=2.32121276858e0, d1=3.54388924762e0, d2=1.63706781897e0
  ifault = 0
  q = p - 0.5e0
  if (abs(q) .gt. split) goto 1
  r = q*q
  ppnd = q * (((a3*r + a2)*r + a1) * r + a0) / ((((b4*r + b3)*r + b2) * r + b1) * r + 1.0e0)
  return
1 r = p
  if (q .gt. 0.0) r = 1.0 - p
  if (r .le. 0.0) goto 2
  r = sqrt(-alog(r))
  ppnd = (((c3 * r + c2) * r + c1) * r + c0) / ((d2 * r + d1) * r + 1.0)
  if (q .lt. 0.0) ppnd = -ppnd
  return
2 ifault = 1
  ppnd = 0.0
end function
real function alnorm(x, upper)
  real x, z, y
  logical upper, up
  real, parameter :: ltone=7.0, utzero=18.66, con=1.28
  real, parameter :: a1=0.398942280444, a2=0.399903438504, a3=5.75885480458, a4=29.8213557808, &
    a5=2.62433121679, a6=48.6959930692, a7=5.92885724438
  real, parameter :: b1=0.398942280385, b2=3.8052e-8, b3=1.00000615302, b4=3.98064794e-4, &
    b5=1.98615381364, b6=0.151679116635, b7=5.29330324926, b8=4.8385912808, b9=15.1508972451, &
    b10=0.742380924027, b11=30.789933034, b12=3.99019417011
  up = upper
  z = x
  if (z .ge. 0.0) goto 10
  up = .not. up
  z = -z
10 if (z .le. ltone .or. up .and. z .le. utzero) goto 20
  alnorm = 0.0
  goto 40
20 y = 0.5 * z * z
  if (z .gt. con) goto 30
  alnorm = 0.5 - z * (a1 - a2 * y / (y + a3 - a4 / (y + a5 + a6 / (y + a7))))
  goto 40
30 alnorm = b1 * exp(-y) / (z - b2 + b3 / (z + b4 + b5 / (z - b6 + b7 / (z + b8 - b9 / (z + b10 + b11 / (z + b12))))))
40 if (.not. up) alnorm = 1.0 - alnorm
end function
program o
  real ppnd, alnorm, p, x, u
  integer i, f, ix, iy, iz
  do i = 1, 9999
    p = real(i) / 10000.0
    write(*,'(a,i6,1x,z8.8)') 'p', i, transfer(ppnd(p, f), 0)
  end do
  do i = -900, 900
    x = real(i) / 100.0
    write(*,'(a,i6,1x,z8.8,1x,z8.8)') 'a', i, transfer(alnorm(x, .false.), 0), transfer(alnorm(x, .true.), 0)
  end do
  ix = 12848; iy = 13079; iz = 22085
  do i = 1, 100000
    ix = mod(171*ix, 30269); iy = mod(172*iy, 30307); iz = mod(170*iz, 30323)
    u = amod(float(ix)/30269.0 + float(iy)/30307.0 + float(iz)/30323.0, 1.0)
    if (mod(i, 97) == 0) write(*,'(a,i6,1x,z8.8)') 'r', i, transfer(u, 0)
  end do
end program
