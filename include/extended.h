// The engine's extended arithmetic: products and sums rounded to a 64-bit significand, to
// nearest with ties to even, over an exponent range that no product or sum of doubles leaves.
// Two implementations give the same bits: `native`, in long double where that type has a 64-bit
// significand, and `emulated`, in integers, for targets whose long double is another type. The
// engine uses `engine`, the first where the compiler has it.
#ifndef KOCH_EXTENDED_H
#define KOCH_EXTENDED_H

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace extended {

// An extended value held as two doubles whose extended sum gives it back exactly. Loading two
// doubles and adding them is much cheaper than loading one extended value.
struct split {
    double hi;
    double lo;
    long double value() const { return static_cast<long double>(hi) + lo; }
};

// Splits v into s; false when the two doubles do not give v back to the bit, as for non-finite
// values and for values too small for the low part to be a double.
inline bool split_exactly(long double v, split& s) {
    s.hi = static_cast<double>(v);
    const long double rest = v - s.hi;
    // A zero low part takes the sign of the high part, so that a signed zero comes back as it was.
    s.lo = rest == 0 ? std::copysign(0.0, s.hi) : static_cast<double>(rest);
    const long double back = s.value();
    return back == v && std::signbit(back) == std::signbit(v);
}

// Truncates toward zero to a 32-bit whole number. Values beyond the int range saturate and a
// NaN counts as 0, where a plain conversion would be undefined. Without SSE3 a direct
// conversion of an extended value switches the x87 rounding mode twice; rounding to double and
// correcting by one is exact and much cheaper.
inline std::int32_t truncate_int32(long double d) {
    if (d >= 2147483648.0L)
        return INT32_MAX;
    if (d > -2147483648.0L) {
        // |rounded - d| < 1, and the int64 holds 2^31 should rounding reach it.
        std::int64_t t = static_cast<std::int64_t>(static_cast<double>(d));
        if (d >= 0)
            t -= static_cast<long double>(t) > d;
        else
            t += static_cast<long double>(t) < d;
        return static_cast<std::int32_t>(t);
    }
    if (d <= -2147483648.0L)
        return INT32_MIN;
    return 0;
}

// The engine's operations, each rounding every product and sum to the extended type and the
// result to double once:
//   make_product(c, r, p)     p = c * r, false when p cannot be kept (then `plain` is used)
//   factor_of(l)              l made ready for `map`
//   map(p, l, origin)         p * l + origin
//   plain(c, r, l, origin)    c * r * l + origin, left to right
//   sum_of_squares(l, h)      l * l + h * h
//   truncated_difference(x, x1)  x - x1 truncated toward zero, saturating, NaN as 0
struct native {
    typedef split product;
    typedef double factor;

    static bool make_product(double c, double ratio, product& p) {
        return split_exactly(static_cast<long double>(c) * ratio, p);
    }
    static factor factor_of(double l) { return l; }
    static double map(const product& p, factor l, double origin) {
        return static_cast<double>(p.value() * l + origin);
    }
    static double plain(double c, double ratio, double l, double origin) {
        return static_cast<double>(static_cast<long double>(c) * ratio * l + origin);
    }
    static double sum_of_squares(float l, float h) {
        return static_cast<double>(static_cast<long double>(l) * l +
                                   static_cast<long double>(h) * h);
    }
    static std::int32_t truncated_difference(float x, float x1) {
        return truncate_int32(static_cast<long double>(x) - static_cast<long double>(x1));
    }
};

namespace detail {

// A finite extended value: (-1)^negative * m * 2^e, with the top bit of m set, or m == 0 for a
// signed zero. The exponent is wide enough for any product of three doubles.
struct wide {
    std::uint64_t m;
    std::int32_t e;
    bool negative;
};

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

inline std::uint64_t bits_of(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

inline double double_of(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// Leading zero bits of v, which is not 0.
inline int leading_zeros(std::uint64_t v) {
    int n = 0;
    for (int step = 32; step > 0; step /= 2) {
        if ((v >> (64 - step)) == 0) {
            n += step;
            v <<= step;
        }
    }
    return n;
}

// The 128-bit product a * b as hi:lo, from four 32-bit products.
inline void multiply_128(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (mid << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// A finite double, exactly.
inline wide from_double(double d) {
    const std::uint64_t b = bits_of(d);
    const bool negative = (b >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((b >> 52) & 0x7ff);
    const std::uint64_t fraction = b & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        return wide{(fraction | std::uint64_t{1} << 52) << 11, biased - 1075 - 11, negative};
    if (fraction == 0)
        return wide{0, 0, negative};
    const int s = leading_zeros(fraction);
    return wide{fraction << s, -1074 - s, negative};
}

// (hi * 2^64 + lo) * 2^e, the top bit of hi set, rounded to 64 bits, to nearest, ties to even.
inline wide round_128(std::uint64_t hi, std::uint64_t lo, std::int32_t e, bool negative) {
    const bool up = (lo & top_bit) != 0 && ((lo << 1) != 0 || (hi & 1) != 0);
    hi += up;
    if (hi == 0) // carried out of the top: the next power of two
        return wide{top_bit, e + 65, negative};
    return wide{hi, e + 64, negative};
}

inline wide multiply(const wide& a, const wide& b) {
    const bool negative = a.negative != b.negative;
    if (a.m == 0 || b.m == 0)
        return wide{0, 0, negative};
    std::uint64_t hi, lo;
    multiply_128(a.m, b.m, hi, lo);
    std::int32_t e = a.e + b.e;
    // Two significands in [2^63, 2^64) give a product in [2^126, 2^128).
    if ((hi & top_bit) == 0) {
        hi = hi << 1 | lo >> 63;
        lo <<= 1;
        --e;
    }
    return round_128(hi, lo, e, negative);
}

inline wide add(wide a, wide b) {
    if (b.m == 0)
        // x + 0 is x, and the sum of two zeros is negative only when both are.
        return a.m == 0 ? wide{0, 0, a.negative && b.negative} : a;
    if (a.m == 0)
        return b;
    // a takes the larger magnitude.
    if (a.e < b.e || (a.e == b.e && a.m < b.m)) {
        const wide t = a;
        a = b;
        b = t;
    }
    // b aligned to a's significand, which is the high word of hi:lo. Bits shifted beyond the
    // low word only matter as being there: they are kept as a set lowest bit, which leaves
    // every rounding decision 62 bits above it as the exact sum would have it.
    const std::int64_t d = static_cast<std::int64_t>(a.e) - b.e;
    std::uint64_t bhi = 0, blo = 0;
    if (d == 0) {
        bhi = b.m;
    } else if (d < 64) {
        bhi = b.m >> d;
        blo = b.m << (64 - d);
    } else if (d == 64) {
        blo = b.m;
    } else if (d < 128) {
        blo = (b.m >> (d - 64)) | ((b.m << (128 - d)) != 0);
    } else {
        blo = 1;
    }
    std::int32_t e = a.e - 64;
    std::uint64_t hi, lo;
    if (a.negative == b.negative) {
        lo = blo;
        hi = a.m + bhi;
        // A carry: one bit more, shifted back into 128. It needs b within 63 bits of a, so
        // the low word's last bit, shifted out, is 0.
        if (hi < a.m) {
            lo = (hi << 63) | (lo >> 1);
            hi = top_bit | (hi >> 1);
            ++e;
        }
    } else {
        lo = 0 - blo;
        hi = a.m - bhi - (blo != 0);
        if (hi == 0 && lo == 0) // exact cancellation gives +0 when rounding to nearest
            return wide{0, 0, false};
        if (hi == 0) {
            hi = lo;
            lo = 0;
            e -= 64;
        }
        const int s = leading_zeros(hi);
        if (s != 0) {
            hi = hi << s | lo >> (64 - s);
            lo <<= s;
            e -= s;
        }
    }
    return round_128(hi, lo, e, a.negative);
}

// Rounded to double, to nearest, ties to even: below the normal range to a subnormal in one
// rounding, beyond it to infinity.
inline double to_double(const wide& a) {
    const std::uint64_t sign = static_cast<std::uint64_t>(a.negative) << 63;
    if (a.m == 0)
        return double_of(sign);
    const std::int64_t top = static_cast<std::int64_t>(a.e) + 63; // a in [2^top, 2^(top + 1))
    if (top > 1023)
        return double_of(sign | 0x7ff0000000000000u);
    if (top >= -1022) {
        std::uint64_t mantissa = a.m >> 11;
        const std::uint64_t rest = a.m & 0x7ff;
        mantissa += rest > 0x400 || (rest == 0x400 && (mantissa & 1) != 0);
        // The mantissa's top bit adds one to the exponent field; a carry out of it adds one more,
        // and past the largest double that makes infinity.
        return double_of(sign | ((static_cast<std::uint64_t>(top + 1022) << 52) + mantissa));
    }
    const std::int64_t shift = 11 + (-1022 - top);
    if (shift > 64) // below half the smallest subnormal
        return double_of(sign);
    const std::uint64_t mantissa = shift == 64 ? 0 : a.m >> shift;
    const std::uint64_t rest = shift == 64 ? a.m : a.m & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    // A carry into bit 52 makes the smallest normal double, as the bits have it.
    return double_of(sign | (mantissa + (rest > half || (rest == half && (mantissa & 1) != 0))));
}

// Truncated toward zero, saturating at the int range.
inline std::int32_t truncate_int32(const wide& a) {
    if (a.m == 0)
        return 0;
    const std::int32_t top = a.e + 63;
    if (top >= 31)
        return a.negative ? INT32_MIN : INT32_MAX;
    if (top < 0)
        return 0;
    const auto t = static_cast<std::int32_t>(a.m >> (63 - top));
    return a.negative ? -t : t;
}

// What stands for a finite value in an operation with an infinity or a NaN: its sign and
// whether it is zero, which is all that decides such a result when no finite part overflows,
// and the extended range keeps every finite part here from overflowing.
inline double stand_in(double v) {
    return std::isfinite(v) && v != 0 ? std::copysign(1.0, v) : v;
}

inline double stand_in(const wide& v) {
    return v.m == 0 ? (v.negative ? -0.0 : 0.0) : v.negative ? -1.0 : 1.0;
}

} // namespace detail

// The same operations in integers: a 64-bit significand and a wide exponent per value. A
// NaN's sign and payload may differ from the hardware's.
struct emulated {
    // A product, exactly and rounded to double.
    struct product {
        detail::wide exact;
        double rounded;
    };
    // The length itself: its extended value is only needed on the rare integer path, which
    // forms it there rather than at every division.
    typedef double factor;

    static bool make_product(double c, double ratio, product& p) {
        if (!std::isfinite(c) || !std::isfinite(ratio))
            return false;
        p.exact = detail::multiply(detail::from_double(c), detail::from_double(ratio));
        p.rounded = detail::to_double(p.exact);
        // Below the normal range the rounded product is not within 2^-53 of the exact one, as
        // `map` needs: a NaN sends every mapping of it to the integers.
        if (p.exact.m != 0 && std::fabs(p.rounded) < 0x1p-1021)
            p.rounded = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    static factor factor_of(double l) { return l; }
    // Nearly always decided in doubles. x = p * l in double is within 2^-52 |x| of the exact
    // product (a little more), and the extended roundings move the result by at most
    // 2^-64 (2 |x| + |origin|) more (a little more); two_sum gives r + t = x + origin exactly.
    // When both ends of r + t widened by twice these bounds round to the same double, every
    // value between them does, the extended result among them, and r + t, which rounds to r.
    // Otherwise (a result near half way between two doubles, which the short pieces of deep
    // levels make rare; large pieces, tiny values, non-finite ones) the integers decide. The
    // origin's part of the bound is the same for every coordinate of a segment's axis.
    static double map(const product& p, factor l, double origin) {
        const double x = p.rounded * l;
        const double r = x + origin;
        const double v = r - x;
        const double t = (x - (r - v)) + (origin - v);
        const double bound = 0x1.004p-51 * std::fabs(x) + (0x1p-62 * std::fabs(origin) + 0x1p-1000);
        if (r + (t + bound) == r + (t - bound))
            return r;
        return map_exactly(p.exact, l, origin);
    }
    // The same, in integers alone. Kept out of line, so that the test above is inlined into
    // the division's straight-line code, where the coordinates' tests overlap.
    [[gnu::noinline]] static double map_exactly(const detail::wide& p, factor l, double origin) {
        using namespace detail;
        if (!std::isfinite(l) || !std::isfinite(origin))
            return stand_in(p) * stand_in(l) + stand_in(origin);
        return to_double(add(multiply(p, from_double(l)), from_double(origin)));
    }
    static double plain(double c, double ratio, double l, double origin) {
        using namespace detail;
        if (!std::isfinite(c) || !std::isfinite(ratio) || !std::isfinite(l) ||
            !std::isfinite(origin))
            return stand_in(c) * stand_in(ratio) * stand_in(l) + stand_in(origin);
        const wide p = multiply(multiply(from_double(c), from_double(ratio)), from_double(l));
        return to_double(add(p, from_double(origin)));
    }
    static double sum_of_squares(float l, float h) {
        // The squares of floats are exact in double.
        return detail::to_double(detail::add(detail::from_double(static_cast<double>(l) * l),
                                             detail::from_double(static_cast<double>(h) * h)));
    }
    static std::int32_t truncated_difference(float x, float x1) {
        if (!std::isfinite(x) || !std::isfinite(x1)) {
            const double d = static_cast<double>(x) - static_cast<double>(x1);
            return d >= 2147483648.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : 0;
        }
        detail::wide b = detail::from_double(x1);
        b.negative = !b.negative;
        return detail::truncate_int32(detail::add(detail::from_double(x), b));
    }
};

// The arithmetic the engine computes with.
typedef std::conditional_t<std::numeric_limits<long double>::digits == 64, native, emulated> engine;

} // namespace extended

#endif
