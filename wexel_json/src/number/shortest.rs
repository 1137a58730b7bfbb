//! Shortest round-trip text of floats, laid out as Rust's `{:?}` lays them
//! out: `1.0`, `0.1`, `123.45`, and `1e16`, `1.5e-7` outside [1e-4, 1e16).
//!
//! The digits come from a Schubfach-style search. For a float v = c * 2^q,
//! the rounding interval (the reals that read back as v) has bounds
//! (c -+ 1/2) * 2^q (the lower one is closer, c - 1/4, when c is the
//! smallest mantissa of its binade). With k chosen so that the interval
//! holds at most one multiple of ten units of 10^k and at least one unit,
//! the bounds and v itself are scaled by 10^-k with a 126-bit approximation
//! of the power and rounded to odd, which keeps every comparison with an
//! integer exact. Among the multiples of ten (one fewer digit) inside the
//! interval, and otherwise the two integers around v, the one inside the
//! interval and closest to v is the answer (the larger one when v is halfway
//! between them, as the standard library's formatting chooses); bounds count
//! as inside when c is even, since reading rounds ties to even.

use super::digits::write_u64_backwards;
use super::parse::floor_log2_pow10;
use super::pow5::{POW5, POW5_MIN};

/// `floor(e * log10(2))`, exact for |e| <= 1200 (checked by a test).
#[inline]
fn floor_log10_pow2(e: i32) -> i32 {
    ((i64::from(e) * 661_971_961_083) >> 41) as i32
}

/// `floor(log10(3/4 * 2^e))`, exact for |e| <= 1200 (checked by a test).
#[inline]
fn floor_log10_three_quarters_pow2(e: i32) -> i32 {
    ((i64::from(e) * 661_971_961_083 - 274_743_187_321) >> 41) as i32
}

/// 10^-k scaled into [2^125, 2^126) and rounded up (the table entry, cut to
/// 126 bits, plus one).
#[inline]
fn pow10_inverse(k: i32) -> u128 {
    let (high, low) = POW5[(-k - POW5_MIN) as usize];
    ((u128::from(high) << 64 | u128::from(low)) >> 2) + 1
}

#[inline]
fn mul_high(a: u64, b: u64) -> u64 {
    ((u128::from(a) * u128::from(b)) >> 64) as u64
}

/// (g * cp) / 2^127 rounded to odd: the last bit is set when the bits cut
/// off are not zero, so that comparisons with multiples of four stay exact.
/// Bits below 2^-64 of the unit are left out on purpose: they hold nothing
/// but the error of g, which is rounded up, and must not make an exact
/// product look inexact.
#[inline]
fn round_to_odd_64(g: u128, cp: u64) -> u64 {
    const LOW_63: u64 = (1 << 63) - 1;
    let g1 = (g >> 63) as u64;
    let g0 = g as u64 & LOW_63;
    let x1 = mul_high(g0, cp);
    let y0 = g1.wrapping_mul(cp);
    let y1 = mul_high(g1, cp);
    let z = (y0 >> 1) + x1;
    let vbp = y1 + (z >> 63);
    vbp | ((z & LOW_63) + LOW_63) >> 63
}

/// (g * cp) / 2^95 rounded to odd, leaving out the bits below 2^64 as above.
#[inline]
fn round_to_odd_32(g: u64, cp: u64) -> u64 {
    const LOW_32: u64 = (1 << 32) - 1;
    let x1 = mul_high(g, cp);
    let vbp = x1 >> 31;
    vbp | ((x1 & LOW_32) + LOW_32) >> 32
}

/// The decimal nearest the binary value among the shortest in its rounding
/// interval, as (digits, exponent) with value = digits * 10^exponent.
/// `c * 2^q` is the value; `c_min` the smallest mantissa of a binade; `q_min`
/// the exponent of subnormals; `wide` selects the f64 scaling.
#[inline]
fn shortest(q: i32, c: u64, c_min: u64, q_min: i32, wide: bool) -> (u64, i32) {
    let out = c & 1;
    let cb = c << 2;
    let cbr = cb + 2;
    let (cbl, k) = if c != c_min || q == q_min {
        (cb - 2, floor_log10_pow2(q))
    } else {
        (cb - 1, floor_log10_three_quarters_pow2(q))
    };
    let g = pow10_inverse(k);
    let (vb, vbl, vbr) = if wide {
        let h = q + floor_log2_pow10(-k) + 2;
        (
            round_to_odd_64(g, cb << h),
            round_to_odd_64(g, cbl << h),
            round_to_odd_64(g, cbr << h),
        )
    } else {
        let h = q + floor_log2_pow10(-k) + 33;
        let g = (g >> 63) as u64 + 1;
        (
            round_to_odd_32(g, cb << h),
            round_to_odd_32(g, cbl << h),
            round_to_odd_32(g, cbr << h),
        )
    };
    let s = vb >> 2;
    if s >= 10 {
        // One digit fewer: the multiples of ten around v (not zero).
        let sp10 = s / 10 * 10;
        let tp10 = sp10 + 10;
        let upin = vbl + out <= sp10 << 2;
        let wpin = (tp10 << 2) + out <= vbr;
        if upin != wpin {
            return (if upin { sp10 } else { tp10 }, k);
        }
    }
    let t = s + 1;
    let uin = vbl + out <= s << 2;
    let win = (t << 2) + out <= vbr;
    if uin != win {
        return (if uin { s } else { t }, k);
    }
    // Both inside (by the choice of k at least one is): the closer one, and
    // on a tie the larger, as the standard library's formatting does.
    let middle = (s + t) << 1;
    (if vb < middle { s } else { t }, k)
}

fn shortest_f64(bits: u64) -> (u64, i32) {
    const C_MIN: u64 = 1 << 52;
    const Q_MIN: i32 = -1074;
    let fraction = bits & (C_MIN - 1);
    let biased = ((bits >> 52) & 0x7ff) as i32;
    if biased == 0 {
        return shortest(Q_MIN, fraction, C_MIN, Q_MIN, true);
    }
    let c = C_MIN | fraction;
    let q = biased - 1075;
    // Integers below 2^53 are their own shortest text.
    if (-52..0).contains(&q) && c.trailing_zeros() >= q.unsigned_abs() {
        return (c >> -q, 0);
    }
    shortest(q, c, C_MIN, Q_MIN, true)
}

fn shortest_f32(bits: u32) -> (u64, i32) {
    const C_MIN: u64 = 1 << 23;
    const Q_MIN: i32 = -149;
    let fraction = u64::from(bits) & (C_MIN - 1);
    let biased = ((bits >> 23) & 0xff) as i32;
    if biased == 0 {
        return shortest(Q_MIN, fraction, C_MIN, Q_MIN, false);
    }
    let c = C_MIN | fraction;
    let q = biased - 150;
    if (-23..0).contains(&q) && c.trailing_zeros() >= q.unsigned_abs() {
        return (c >> -q, 0);
    }
    shortest(q, c, C_MIN, Q_MIN, false)
}

/// The size of the buffer the text is laid out in: the longest text,
/// `-1.7976931348623157e308` or `-0.00012345678901234567`, has 24 bytes, and
/// runs of zeros are written 16 at a time whatever their number.
pub(crate) const FLOAT_TEXT_MAX: usize = 40;

/// Lays out `digits * 10^exponent` (digits below 10^17) with an optional
/// sign, as `{:?}` does. Gives the length.
fn layout(negative: bool, digits: u64, exponent: i32, buf: &mut [u8; FLOAT_TEXT_MAX]) -> usize {
    let mut at = usize::from(negative);
    buf[0] = b'-';
    if digits == 0 {
        buf[at..at + 3].copy_from_slice(b"0.0");
        return at + 3;
    }
    let (digits, exponent) = strip_trailing_zeros(digits, exponent);
    let count = digits.ilog10() as usize + 1;
    // value = 0.d1d2...dn * 10^point. The digits are written in place: a
    // text staged elsewhere and copied would be read back right after its
    // narrow stores, which the processor cannot forward to wide loads.
    let point = exponent + count as i32;
    if (-3..=16).contains(&point) {
        if point <= 0 {
            // 0.000ddd
            let zeros = (-point) as usize;
            buf[at..at + 5].copy_from_slice(b"0.000");
            at += 2 + zeros;
            write_u64_backwards(digits, buf, at + count);
            at + count
        } else if (point as usize) < count {
            // ddd.ddd
            let point = point as usize;
            let fraction_length = count - point;
            let scale = POW10[fraction_length];
            let (whole, fraction) = (digits / scale, digits % scale);
            write_u64_backwards(whole, buf, at + point);
            buf[at + point] = b'.';
            // The fraction's leading zeros, then its digits over the rest.
            buf[at + point + 1..at + point + 17].copy_from_slice(b"0000000000000000");
            let end = at + count + 1;
            write_u64_backwards(fraction, buf, end);
            end
        } else {
            // ddd000.0
            let zeros = point as usize - count;
            write_u64_backwards(digits, buf, at + count);
            at += count;
            buf[at..at + 16].copy_from_slice(b"0000000000000000");
            at += zeros;
            buf[at..at + 2].copy_from_slice(b".0");
            at + 2
        }
    } else {
        // d.ddde-dd
        if count > 1 {
            write_u64_backwards(digits, buf, at + 1 + count);
            buf[at] = buf[at + 1];
            buf[at + 1] = b'.';
            at += count + 1;
        } else {
            buf[at] = b'0' + digits as u8;
            at += 1;
        }
        buf[at] = b'e';
        at += 1;
        let shown = point - 1;
        if shown < 0 {
            buf[at] = b'-';
            at += 1;
        }
        let magnitude = shown.unsigned_abs() as u64;
        let length = if magnitude >= 100 {
            3
        } else if magnitude >= 10 {
            2
        } else {
            1
        };
        write_u64_backwards(magnitude, buf, at + length);
        at + length
    }
}

/// Powers of ten below 10^17.
static POW10: [u64; 17] = [
    1,
    10,
    100,
    1_000,
    10_000,
    100_000,
    1_000_000,
    10_000_000,
    100_000_000,
    1_000_000_000,
    10_000_000_000,
    100_000_000_000,
    1_000_000_000_000,
    10_000_000_000_000,
    100_000_000_000_000,
    1_000_000_000_000_000,
    10_000_000_000_000_000,
];

/// Removes the trailing zeros of `digits` into the exponent.
#[inline]
fn strip_trailing_zeros(mut digits: u64, mut exponent: i32) -> (u64, i32) {
    // Most shortest texts have none; integers may have many.
    if digits % 10 != 0 {
        return (digits, exponent);
    }
    while digits % 10_000 == 0 {
        digits /= 10_000;
        exponent += 4;
    }
    while digits % 10 == 0 {
        digits /= 10;
        exponent += 1;
    }
    (digits, exponent)
}

/// Writes a finite f64 as `{:?}` would; gives the length.
pub(crate) fn format_f64(value: f64, buf: &mut [u8; FLOAT_TEXT_MAX]) -> usize {
    let bits = value.to_bits();
    let negative = bits >> 63 == 1;
    let magnitude = bits & !(1 << 63);
    let (digits, exponent) = if magnitude == 0 {
        (0, 0)
    } else {
        shortest_f64(magnitude)
    };
    layout(negative, digits, exponent, buf)
}

/// Writes a finite f32 as `{:?}` would; gives the length.
pub(crate) fn format_f32(value: f32, buf: &mut [u8; FLOAT_TEXT_MAX]) -> usize {
    let bits = value.to_bits();
    let negative = bits >> 31 == 1;
    let magnitude = bits & !(1 << 31);
    let (digits, exponent) = if magnitude == 0 {
        (0, 0)
    } else {
        shortest_f32(magnitude)
    };
    layout(negative, digits, exponent, buf)
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::number::test_rng::Rng;

    fn text64(value: f64) -> String {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        let length = format_f64(value, &mut buf);
        String::from_utf8(buf[..length].to_vec()).unwrap()
    }

    fn text32(value: f32) -> String {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        let length = format_f32(value, &mut buf);
        String::from_utf8(buf[..length].to_vec()).unwrap()
    }

    #[test]
    fn log_formulas_are_exact() {
        // Against exact powers of two held as big integers: 10^n <= x < 10^(n+1).
        use super::super::big::Big;
        let floor_log10 = |numerator: &Big, denominator: &Big| -> i32 {
            // floor(log10(numerator / denominator))
            let mut n = 0i32;
            let mut scaled_num = numerator.clone();
            let mut scaled_den = denominator.clone();
            if scaled_num >= scaled_den {
                loop {
                    let mut next = scaled_den.clone();
                    next.mul_small(10);
                    if next > scaled_num {
                        return n;
                    }
                    scaled_den = next;
                    n += 1;
                }
            }
            while scaled_num < scaled_den {
                scaled_num.mul_small(10);
                n -= 1;
            }
            n
        };
        for e in (-1100i32..=1100).step_by(7).chain(-80..=80) {
            let mut two = Big::from_u64(1);
            two.shl(e.unsigned_abs());
            let one = Big::from_u64(1);
            let exact = if e >= 0 {
                floor_log10(&two, &one)
            } else {
                floor_log10(&one, &two)
            };
            assert_eq!(floor_log10_pow2(e), exact, "log10 2^{e}");
            let mut three = Big::from_u64(3);
            let mut four = Big::from_u64(4);
            if e >= 0 {
                three.shl(e as u32);
            } else {
                four.shl((-e) as u32);
            }
            assert_eq!(
                floor_log10_three_quarters_pow2(e),
                floor_log10(&three, &four),
                "log10 3/4 2^{e}"
            );
        }
    }

    #[test]
    fn layout_matches_debug() {
        let cases = [
            0.0,
            -0.0,
            1.0,
            -1.0,
            0.1,
            0.3,
            1e-4,
            9.9e-5,
            0.00012345,
            1e15,
            9999999999999998.0,
            1e16,
            1.2345678901234567e16,
            123456789.125,
            1e300,
            5e-324,
            1e-323,
            2.2250738585072014e-308,
            f64::MAX,
            f64::MIN_POSITIVE,
            f64::EPSILON,
            9007199254740991.0,
            9007199254740992.0,
            4503599627370497.0,
            1e23,
            100.0,
            1e21,
            2.5e-5,
        ];
        for value in cases {
            assert_eq!(text64(value), format!("{:?}", value));
        }
        let cases = [
            0.0f32,
            -0.0,
            1.0,
            0.3,
            1e16,
            1e-4,
            f32::MAX,
            f32::MIN_POSITIVE,
            1e-45,
            16777216.0,
            1e7,
            3.4028235e38,
            f32::EPSILON,
        ];
        for value in cases {
            assert_eq!(text32(value), format!("{:?}", value));
        }
    }

    #[test]
    fn random_bit_patterns_match_debug() {
        let mut rng = Rng(0x0123_4567_89ab_cdef);
        for round in 0..300_000u32 {
            let bits = rng.next();
            // Every binade equally often as well as uniformly random bits.
            let bits = if round % 2 == 0 {
                bits
            } else {
                (bits & !(0x7ff << 52)) | ((bits >> 11) % 2047) << 52
            };
            let value = f64::from_bits(bits);
            if value.is_finite() {
                assert_eq!(text64(value), format!("{:?}", value), "bits {bits:#x}");
            }
            let value = f32::from_bits(bits as u32);
            if value.is_finite() {
                assert_eq!(
                    text32(value),
                    format!("{:?}", value),
                    "bits {:#x}",
                    bits as u32
                );
            }
        }
        // The smallest mantissas of each binade (their interval is lopsided)
        // and their neighbours, every subnormal near zero.
        for biased in 0..2047u64 {
            for fraction in [0, 1, 2, (1 << 52) - 1] {
                let value = f64::from_bits(biased << 52 | fraction);
                assert_eq!(text64(value), format!("{:?}", value));
            }
        }
        for biased in 0..255u32 {
            for fraction in [0, 1, 2, (1 << 23) - 1] {
                let value = f32::from_bits(biased << 23 | fraction);
                assert_eq!(text32(value), format!("{:?}", value));
            }
        }
        for bits in 0..10_000u64 {
            let value = f64::from_bits(bits);
            assert_eq!(text64(value), format!("{:?}", value));
            let value = f32::from_bits(bits as u32);
            assert_eq!(text32(value), format!("{:?}", value));
        }
    }

    /// Every f32, against the standard library: minutes in a release build.
    #[test]
    #[ignore]
    fn every_f32_matches_debug() {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        for bits in 0..=u32::MAX {
            let value = f32::from_bits(bits);
            if value.is_finite() {
                let length = format_f32(value, &mut buf);
                let expected = format!("{:?}", value);
                assert_eq!(&buf[..length], expected.as_bytes(), "bits {bits:#x}");
            }
        }
    }
}
