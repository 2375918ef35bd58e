# 40-digit evaluation of the oblique stereographic and gnomic projections of
# the Gauss conformal sphere, for expected values in tests/core/edges_test.cpp:
# python3 tests/core/reference/stereographic_40_digits.py (needs mpmath).
from mpmath import mp, mpf, sqrt, sin, cos, tan, asin, atan, exp, log, pi, atanh
mp.dps = 40
def setup(a, invf, lat0, lon0, k0):
    f = 1/mpf(invf); e2 = (2-f)*f; e = sqrt(e2); ep2 = e2/(1-e2)
    p0 = mpf(lat0)*pi/180
    s0 = sin(p0); c0 = cos(p0)
    B = sqrt(1+ep2*c0**4)
    w = 1-e2*s0**2; nu = a/sqrt(w); rho = nu*(1-e2)/w; R0 = sqrt(nu*rho)
    q = lambda p: log(tan(pi/4+p/2)) - e*atanh(e*sin(p))
    chi0 = asin(s0/B)
    c = log(tan(pi/4+chi0/2)) - B*q(p0)
    return dict(B=B, chi0=chi0, c=c, R0=R0, k0=mpf(k0), lon0=mpf(lon0)*pi/180, q=q)
def fwd(S, lat, lon, fe=0, fn=0):
    p = mpf(lat)*pi/180; l = mpf(lon)*pi/180
    chi = 2*atan(exp(S['B']*S['q'](p)+S['c'])) - pi/2
    L = S['B']*(l - S['lon0'])
    den = 1 + sin(S['chi0'])*sin(chi) + cos(S['chi0'])*cos(chi)*cos(L)
    k = 2*S['R0']*S['k0']/den
    return (k*cos(chi)*sin(L) + fe, k*(cos(S['chi0'])*sin(chi) - sin(S['chi0'])*cos(chi)*cos(L)) + fn)
import sys
S = setup(6378137, mpf('298.257222101'), mpf(89)+mpf(59)/60+mpf(57)/3600, 0, 1)
for lat, lon in [(89,0),(80,45),(85,180)]:
    E,N = fwd(S, lat, lon); print(lat, lon, mp.nstr(E, 15), mp.nstr(N, 15))
R = setup(mpf('6377397.155'), mpf('299.1528128'), mpf(52)+mpf(9)/60+mpf('22.178')/3600, mpf(5)+mpf(23)/60+mpf('15.5')/3600, mpf('0.9999079'))
for lat, lon in [(52.5,'5.38765'),(53.0,6.5),(53.2,'5.3876389')]:
    E,N = fwd(R, mpf(lat), mpf(lon), 155000, 463000); print('RD', lat, lon, mp.nstr(E, 15), mp.nstr(N, 15))
def gnomic(S, lat, lon, fe=0, fn=0):
    p = mpf(lat)*pi/180; l = mpf(lon)*pi/180
    chi = 2*atan(exp(S['B']*S['q'](p)+S['c'])) - pi/2
    L = S['B']*(l - S['lon0'])
    cosd = sin(S['chi0'])*sin(chi) + cos(S['chi0'])*cos(chi)*cos(L)
    k = S['R0']*S['k0']/cosd
    return (k*cos(chi)*sin(L) + fe, k*(cos(S['chi0'])*sin(chi) - sin(S['chi0'])*cos(chi)*cos(L)) + fn)
G = setup(6378137, mpf('298.257222101'), 45, 10, 1)
for lat, lon in [(46, 11), (46, '10.00001'), (60, '10.000001'), ('45.000001', '10.000001')]:
    E,N = gnomic(G, mpf(lat), mpf(lon)); print('gnomic', lat, lon, mp.nstr(E, 15), mp.nstr(N, 15))
    E,N = fwd(G, mpf(lat), mpf(lon)); print('stereo', lat, lon, mp.nstr(E, 15), mp.nstr(N, 15))
# Near the gnomic's rim (cos d >= 0.01): the grid values of two points about
# 89.25 degrees from the origin on the sphere, and cos d of points beyond.
def cosd(S, lat, lon):
    p = mpf(lat)*pi/180; l = mpf(lon)*pi/180
    chi = 2*atan(exp(S['B']*S['q'](p)+S['c'])) - pi/2
    L = S['B']*(l - S['lon0'])
    return sin(S['chi0'])*sin(chi) + cos(S['chi0'])*cos(chi)*cos(L)
for lat, lon in [('-44.6', 10), (1, 100), ('-44.8', 10), (0, 100), (-75, 10), (-45, -170)]:
    E,N = gnomic(G, mpf(lat), mpf(lon)); print('gnomic rim', lat, lon, 'cos d', mp.nstr(cosd(G, mpf(lat), mpf(lon)), 6), mp.nstr(E, 15), mp.nstr(N, 15))
