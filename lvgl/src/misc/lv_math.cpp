/**
 * @file lv_math.cpp
 */
#include "lv_math.h"

#include <cmath>

/* sin(0..90 degrees) x 32767, rounded. */
static const int16_t sin0_90_table[91] = {
    0,     572,   1144,  1715,  2286,  2856,  3425,  3993,  4560,  5126,  5690,  6252,  6813,  7371,  7927,  8481,
    9032,  9580,  10126, 10668, 11207, 11743, 12275, 12803, 13328, 13848, 14364, 14876, 15383, 15886, 16383, 16876,
    17364, 17846, 18323, 18794, 19260, 19720, 20173, 20621, 21062, 21497, 21925, 22347, 22762, 23170, 23571, 23964,
    24351, 24730, 25101, 25465, 25821, 26169, 26509, 26841, 27165, 27481, 27788, 28087, 28377, 28659, 28932, 29196,
    29451, 29697, 29934, 30162, 30381, 30591, 30791, 30982, 31163, 31335, 31498, 31650, 31794, 31927, 32051, 32165,
    32269, 32364, 32448, 32523, 32587, 32642, 32687, 32722, 32747, 32762, 32767};

int16_t lv_trigo_sin(int16_t angle)
{
    // The remainder keeps the sign of the angle, so negative ones are shifted into 0..359. The
    // quarter-wave table is then mirrored and negated: -30 becomes 330, which reads entry 360 -
    // 330 = 30 and gives -16383.
    int32_t a = angle % 360;
    if (a < 0)
        a += 360;
    if (a < 90)
        return sin0_90_table[a];
    if (a < 180)
        return sin0_90_table[180 - a];
    if (a < 270)
        return (int16_t)-sin0_90_table[a - 180];
    return (int16_t)-sin0_90_table[360 - a];
}

// t must not exceed LV_BEZIER_VAL_MAX, as tr is unsigned. The weights add up to 1024^3 = 2^30,
// hence the shift by 30. For t = 512 and controls 0, 0, 1024, 1024 the sum is 2^39 and the result
// 512.
uint32_t lv_bezier3(uint32_t t, uint32_t u0, uint32_t u1, uint32_t u2, uint32_t u3)
{
    /* The Bernstein sum in full, truncated once: with ordered control points the curve never steps back
     * (truncating each term makes it wiggle by one). */
    const uint64_t tr = LV_BEZIER_VAL_MAX - t;
    const uint64_t tt = t;
    const uint64_t sum = tr * tr * tr * u0 + 3 * tr * tr * tt * u1 + 3 * tr * tt * tt * u2 + tt * tt * tt * u3;
    return (uint32_t)(sum >> (3 * LV_BEZIER_VAL_SHIFT));
}

uint16_t lv_atan2(int x, int y)
{
    if (x == 0 && y == 0)
        return 0;
    double deg = std::atan2((double)y, (double)x) * 180.0 / 3.14159265358979323846;
    if (deg < 0)
        deg += 360.0;
    uint16_t r = (uint16_t)deg;
    // Adding 360 to a tiny negative angle can round to exactly 360, which must wrap to 0.
    return r >= 360 ? 0 : r;
}

void lv_sqrt(uint32_t x, lv_sqrt_res_t *q, uint32_t mask)
{
    (void)mask;
    /* Four fraction bits: the root of x * 256. */
    uint64_t v = (uint64_t)x << 8;
    uint64_t r = (uint64_t)std::sqrt((double)v);
    // The floating-point root is only a first guess; these loops settle r as the exact integer
    // floor. For x = 2, v is 512 and r is 22, so i = 1 and f = 6 << 4 = 96, meaning 1 + 96/256.
    while (r * r > v)
        r--;
    while ((r + 1) * (r + 1) <= v)
        r++;
    q->i = (uint16_t)(r >> 4);
    q->f = (uint16_t)((r & 0xF) << 4);
}

// Squares the base once per exponent bit: 3^5 multiplies in 3 and then 81, giving 243. An exponent
// of 0 leaves 1.
int64_t lv_pow(int64_t base, int8_t exp)
{
    int64_t result = 1;
    while (exp > 0) {
        if (exp & 1)
            result *= base;
        exp = (int8_t)(exp >> 1);
        base *= base;
    }
    return result;
}

// The input range may run downwards. The clamps also catch min_in == max_in, so delta_in is never
// zero at the division. Mapping 3 from 10..0 to 0..100 gives -7 * 100 / -10 = 70.
int32_t lv_map(int32_t x, int32_t min_in, int32_t max_in, int32_t min_out, int32_t max_out)
{
    if (max_in >= min_in && x >= max_in)
        return max_out;
    if (max_in >= min_in && x <= min_in)
        return min_out;
    if (max_in <= min_in && x <= max_in)
        return max_out;
    if (max_in <= min_in && x >= min_in)
        return min_out;
    int64_t delta_in = (int64_t)max_in - min_in;
    int64_t delta_out = (int64_t)max_out - min_out;
    return (int32_t)((((int64_t)x - min_in) * delta_out) / delta_in + min_out);
}

uint32_t lv_rand(uint32_t min, uint32_t max)
{
    // The state must stay non-zero, since shifts and XORs would keep a zero at zero. The fixed
    // seed repeats the same sequence on each start.
    static uint32_t a = 0x1234ABCD;
    a ^= a << 13;
    a ^= a >> 17;
    a ^= a << 5;
    if (max <= min)
        return min;
    return (a % (max - min + 1)) + min;
}
