//! Decimal to binary floating point, correctly rounded (to nearest, ties to
//! even).
//!
//! The reader hands over a decimal as significant digits and the power of
//! ten of the last one. Three steps, each taken only when the previous one
//! cannot decide:
//!
//! 1. Exact arithmetic: a mantissa that the float holds exactly times or
//!    divided by a power of ten that it also holds exactly is one correctly
//!    rounded operation.
//! 2. A 128-bit approximation of the product of the mantissa with the power
//!    of ten (from [`POW5`]): its error is below two units of the last bit, so
//!    unless the bits below the result's last bit are within two units of a
//!    halfway point the rounding is known. Long inputs are cut to 19 digits;
//!    the true value lies between the cut mantissa and the next one, and when
//!    both round alike so does the value.
//! 3. Otherwise the estimate from step 2 is at most a unit off; the exact
//!    decimal is compared with big integers against the halfway points on
//!    either side until it lies between two of them.

use std::cmp::Ordering;

use super::big::Big;
use super::pow5::{POW5, POW5_MIN};

/// What differs between the binary formats that are read.
pub(crate) trait Float: Copy {
    /// Stored mantissa bits (without the implicit leading one).
    const MANTISSA_BITS: u32;
    /// The exponent bias.
    const BIAS: i32;
    /// The biased exponent of infinity.
    const INFINITE_EXPONENT: i32;
    /// The largest power of ten the float holds exactly.
    const MAX_EXACT_POW10: i64;
    /// The largest decimal exponent with a finite value for a one-digit mantissa.
    const MAX_EXP10: i64;
    /// Below this decimal exponent, any 64-bit mantissa rounds to zero.
    const MIN_EXP10: i64;

    fn from_u64(value: u64) -> Self;
    fn pow10(exponent: i64) -> Self;
    fn mul(self, other: Self) -> Self;
    fn div(self, other: Self) -> Self;
    fn to_bits64(self) -> u64;
    fn from_bits64(bits: u64) -> Self;
    fn neg(self) -> Self;
}

impl Float for f64 {
    const MANTISSA_BITS: u32 = 52;
    const BIAS: i32 = 1023;
    const INFINITE_EXPONENT: i32 = 0x7ff;
    const MAX_EXACT_POW10: i64 = 22;
    const MAX_EXP10: i64 = 308;
    const MIN_EXP10: i64 = -342;

    fn from_u64(value: u64) -> f64 {
        value as f64
    }
    fn pow10(exponent: i64) -> f64 {
        const TABLE: [f64; 23] = [
            1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
        ];
        TABLE[exponent as usize]
    }
    fn mul(self, other: f64) -> f64 {
        self * other
    }
    fn div(self, other: f64) -> f64 {
        self / other
    }
    fn to_bits64(self) -> u64 {
        self.to_bits()
    }
    fn from_bits64(bits: u64) -> f64 {
        f64::from_bits(bits)
    }
    fn neg(self) -> f64 {
        -self
    }
}

impl Float for f32 {
    const MANTISSA_BITS: u32 = 23;
    const BIAS: i32 = 127;
    const INFINITE_EXPONENT: i32 = 0xff;
    const MAX_EXACT_POW10: i64 = 10;
    const MAX_EXP10: i64 = 38;
    const MIN_EXP10: i64 = -65;

    fn from_u64(value: u64) -> f32 {
        value as f32
    }
    fn pow10(exponent: i64) -> f32 {
        const TABLE: [f32; 11] = [1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10];
        TABLE[exponent as usize]
    }
    fn mul(self, other: f32) -> f32 {
        self * other
    }
    fn div(self, other: f32) -> f32 {
        self / other
    }
    fn to_bits64(self) -> u64 {
        u64::from(self.to_bits())
    }
    fn from_bits64(bits: u64) -> f32 {
        f32::from_bits(bits as u32)
    }
    fn neg(self) -> f32 {
        -self
    }
}

/// `floor(q * log2(10))`, exact for |q| <= 400 (checked by a test).
#[inline]
pub(crate) fn floor_log2_pow10(q: i32) -> i32 {
    (q * 217_706) >> 16
}

fn infinity_bits<F: Float>() -> u64 {
    (F::INFINITE_EXPONENT as u64) << F::MANTISSA_BITS
}

/// The outcome of the 128-bit step: decided, or an estimate at most one unit off.
enum Approximation {
    Exact(u64),
    Estimate(u64),
}

/// The float nearest to `mantissa * 10^exp10`, given as its bits (of the
/// absolute value); infinity when it is too large.
pub(crate) fn from_mantissa<F: Float>(mantissa: u64, exp10: i64) -> u64 {
    if mantissa == 0 {
        return 0;
    }
    let exact_limit = 1u64 << (F::MANTISSA_BITS + 1);
    if mantissa <= exact_limit {
        if (0..=F::MAX_EXACT_POW10).contains(&exp10) {
            return F::from_u64(mantissa).mul(F::pow10(exp10)).to_bits64();
        }
        if (-F::MAX_EXACT_POW10..0).contains(&exp10) {
            return F::from_u64(mantissa).div(F::pow10(-exp10)).to_bits64();
        }
        // A mantissa with room to spare takes part of a too-large power
        // exactly: 12e30 is 12e8 * 1e22.
        let extra = exp10 - F::MAX_EXACT_POW10;
        if (1..=F::MAX_EXACT_POW10).contains(&extra) {
            let scaled = 10u64
                .checked_pow(extra as u32)
                .and_then(|power| mantissa.checked_mul(power));
            if let Some(scaled) = scaled.filter(|&s| s <= exact_limit) {
                let power = F::pow10(F::MAX_EXACT_POW10);
                return F::from_u64(scaled).mul(power).to_bits64();
            }
        }
    }
    match approximate::<F>(mantissa, exp10) {
        Approximation::Exact(bits) => bits,
        Approximation::Estimate(estimate) => {
            closest_to_decimal::<F>(&Big::from_u64(mantissa), exp10, false, estimate)
        }
    }
}

/// The float nearest to the integer spelled by `digits` (ASCII, the first
/// one not zero) times `10^exp10`, given as its bits; infinity when too large.
pub(crate) fn from_digits<F: Float>(digits: &[u8], exp10: i64) -> u64 {
    const KEPT: usize = 19;
    if digits.len() <= KEPT {
        let mantissa = digits
            .iter()
            .fold(0u64, |m, &d| m * 10 + u64::from(d - b'0'));
        return from_mantissa::<F>(mantissa, exp10);
    }
    let mantissa = digits[..KEPT]
        .iter()
        .fold(0u64, |m, &d| m * 10 + u64::from(d - b'0'));
    let cut_exp10 = exp10.saturating_add((digits.len() - KEPT) as i64);
    // The value lies strictly between the cut mantissa and the next one
    // unless every digit cut off is zero.
    let cut_is_exact = digits[KEPT..].iter().all(|&d| d == b'0');
    let low = approximate::<F>(mantissa, cut_exp10);
    if let Approximation::Exact(low_bits) = low {
        if cut_is_exact {
            return low_bits;
        }
        if let Approximation::Exact(high_bits) = approximate::<F>(mantissa + 1, cut_exp10) {
            if high_bits == low_bits {
                return low_bits;
            }
        }
    }
    let estimate = match low {
        Approximation::Exact(bits) | Approximation::Estimate(bits) => bits,
    };
    // Beyond this many digits only whether the rest is zero matters: every
    // halfway point between two floats has fewer significant digits.
    const MAX_DIGITS: usize = 800;
    let (kept, rest) = digits.split_at(digits.len().min(MAX_DIGITS));
    let sticky = rest.iter().any(|&d| d != b'0');
    let kept_exp10 = exp10.saturating_add(rest.len() as i64);
    closest_to_decimal::<F>(&Big::from_digits(kept), kept_exp10, sticky, estimate)
}

/// The 128-bit step: `mantissa * 10^exp10` rounded from the product of the
/// normalized mantissa with the table's 128 bits of 5^exp10.
fn approximate<F: Float>(mantissa: u64, exp10: i64) -> Approximation {
    if exp10 < F::MIN_EXP10 {
        return Approximation::Exact(0);
    }
    if exp10 > F::MAX_EXP10 {
        return Approximation::Exact(infinity_bits::<F>());
    }
    let q = exp10 as i32;
    let shift = mantissa.leading_zeros();
    let normalized = mantissa << shift;
    let (high, low) = POW5[(q - POW5_MIN) as usize];
    let upper = u128::from(normalized) * u128::from(high);
    let lower = u128::from(normalized) * u128::from(low);
    // The true product, in these units, is in [product, product + 2): the
    // table entry is short of 5^q by less than one unit and the low half of
    // `lower` is dropped.
    let product = upper + (lower >> 64);
    // product * 2^base is the value.
    let base = floor_log2_pow10(q) - 63 - shift as i32;
    let high = (product >> 64) as u64;
    let low = product as u64;
    let mantissa_bits = F::MANTISSA_BITS as i32;
    // A normal result keeps mantissa_bits + 1 bits of `high`, from `cut` up.
    let cut = 62 + (high >> 63) as i32 - mantissa_bits;
    let mut biased = base + 64 + cut + mantissa_bits + F::BIAS;
    if biased <= 0 {
        return approximate_subnormal::<F>(product, base);
    }
    let half = 1u64 << (cut - 1);
    let below = high & ((half << 1) - 1);
    // The true product is in [product, product + 2): the rounding is known
    // unless the bits below the result are within two units of a half.
    let decided = !((below == half && low == 0) || (below == half - 1 && low == u64::MAX));
    let mut kept = (high >> cut) + u64::from(below >= half);
    if kept == 1u64 << (mantissa_bits + 1) {
        kept >>= 1;
        biased += 1;
    }
    let bits = if biased >= F::INFINITE_EXPONENT {
        infinity_bits::<F>()
    } else {
        ((biased as u64) << F::MANTISSA_BITS) | (kept & ((1u64 << F::MANTISSA_BITS) - 1))
    };
    if decided {
        Approximation::Exact(bits)
    } else {
        Approximation::Estimate(bits)
    }
}

/// The 128-bit step for a result below the smallest normal float: the kept
/// bits start at the unit of the subnormals, 2^(1 - bias - mantissa bits).
#[cold]
fn approximate_subnormal<F: Float>(product: u128, base: i32) -> Approximation {
    let lowest_unit = 1 - F::BIAS - F::MANTISSA_BITS as i32;
    let cut = lowest_unit - base;
    let (kept, rest, half) = match cut {
        // Far below the smallest float.
        c if c >= 130 => return Approximation::Exact(0),
        129 => (0u128, product, None),
        128 => (0u128, product, Some(1u128 << 127)),
        c => (
            product >> c,
            product & ((1u128 << c) - 1),
            Some(1u128 << (c - 1)),
        ),
    };
    let (round_up, decided) = match half {
        // half = 2^128: the value is below it unless product is within 2.
        None => (false, product < u128::MAX - 1),
        Some(half) => (rest >= half, rest != half && rest != half - 1),
    };
    // A subnormal that rounds up to 2^mantissa_bits is the smallest normal
    // float, whose bits are exactly that.
    let bits = kept as u64 + u64::from(round_up);
    if decided {
        Approximation::Exact(bits)
    } else {
        Approximation::Estimate(bits)
    }
}

/// The (mantissa, exponent) of a finite non-negative float given by bits:
/// the value is mantissa * 2^exponent.
fn decompose<F: Float>(bits: u64) -> (u64, i32) {
    let fraction = bits & ((1u64 << F::MANTISSA_BITS) - 1);
    let biased = (bits >> F::MANTISSA_BITS) as i32;
    let lowest_unit = 1 - F::BIAS - F::MANTISSA_BITS as i32;
    if biased == 0 {
        (fraction, lowest_unit)
    } else {
        (
            fraction | (1u64 << F::MANTISSA_BITS),
            lowest_unit + biased - 1,
        )
    }
}

/// Compares `digits * 10^exp10` (plus a little when `sticky`) with the
/// point halfway between the float given by `bits` and the next one up.
fn cmp_halfway<F: Float>(digits: &Big, exp10: i64, sticky: bool, bits: u64) -> Ordering {
    let (mantissa, exponent) = decompose::<F>(bits);
    // halfway = (2 * mantissa + 1) * 2^(exponent - 1)
    let mut left = digits.clone();
    let mut right = Big::from_u64(2 * mantissa + 1);
    let exp10 = exp10.clamp(-100_000, 100_000) as i32;
    if exp10 >= 0 {
        left.mul_pow5(exp10 as u32);
    } else {
        right.mul_pow5((-exp10) as u32);
    }
    let twos = exp10 - (exponent - 1);
    if twos >= 0 {
        left.shl(twos as u32);
    } else {
        right.shl((-twos) as u32);
    }
    match left.cmp(&right) {
        Ordering::Equal if sticky => Ordering::Greater,
        other => other,
    }
}

/// The float nearest to `digits * 10^exp10` (a little more when `sticky`),
/// found from an estimate at most a unit or two off.
fn closest_to_decimal<F: Float>(digits: &Big, exp10: i64, sticky: bool, estimate: u64) -> u64 {
    let infinity = infinity_bits::<F>();
    let mut bits = estimate.min(infinity - 1);
    loop {
        match cmp_halfway::<F>(digits, exp10, sticky, bits) {
            Ordering::Greater => {
                bits += 1;
                if bits == infinity {
                    return infinity;
                }
                continue;
            }
            Ordering::Equal => {
                // A tie goes to the even mantissa.
                return if bits & 1 == 0 { bits } else { bits + 1 };
            }
            Ordering::Less => {}
        }
        if bits == 0 {
            return 0;
        }
        match cmp_halfway::<F>(digits, exp10, sticky, bits - 1) {
            Ordering::Less => bits -= 1,
            Ordering::Equal => return if bits & 1 == 0 { bits } else { bits - 1 },
            Ordering::Greater => return bits,
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;
    use crate::number::test_rng::Rng;

    // Splits decimal text the way the reader does: significant digits and
    // the power of ten of the last one.
    fn split(text: &str) -> (Vec<u8>, i64) {
        let (mantissa, exponent) = match text.find(['e', 'E']) {
            Some(at) => (&text[..at], text[at + 1..].parse::<i64>().unwrap()),
            None => (text, 0),
        };
        let mut digits = Vec::new();
        let mut exp10 = exponent;
        let mut seen_point = false;
        for byte in mantissa.bytes() {
            match byte {
                b'.' => seen_point = true,
                b'0'..=b'9' => {
                    if seen_point {
                        exp10 -= 1;
                    }
                    if !(digits.is_empty() && byte == b'0') {
                        digits.push(byte);
                    }
                }
                _ => panic!("{text}"),
            }
        }
        (digits, exp10)
    }

    fn parse64(text: &str) -> f64 {
        let (digits, exp10) = split(text);
        if digits.is_empty() {
            return 0.0;
        }
        f64::from_bits(from_digits::<f64>(&digits, exp10))
    }

    fn parse32(text: &str) -> f32 {
        let (digits, exp10) = split(text);
        if digits.is_empty() {
            return 0.0;
        }
        f32::from_bits(from_digits::<f32>(&digits, exp10) as u32)
    }

    #[test]
    fn log_formula_is_exact() {
        for q in -400i32..=400 {
            // 10^|q| = 5^|q| * 2^|q| is never a power of two for q != 0, so
            // floor(q log2 10) is its bit length less one for q >= 0 and the
            // negated bit length for q < 0.
            let mut power = Big::from_u64(1);
            power.mul_pow5(q.unsigned_abs());
            let length = power.bit_len() as i32 + q.abs();
            let exact = if q >= 0 { length - 1 } else { -length };
            assert_eq!(floor_log2_pow10(q), exact, "q = {q}");
        }
    }

    #[test]
    fn table_holds_the_powers_of_five() {
        for (index, &(high, low)) in POW5.iter().enumerate() {
            let q = index as i32 + POW5_MIN;
            let entry = (u128::from(high) << 64) | u128::from(low);
            assert!(entry >> 127 == 1, "5^{q} is not normalized");
            let mut power = Big::from_u64(1);
            power.mul_pow5(q.unsigned_abs());
            if q >= 0 {
                let length = power.bit_len();
                let expected = if length <= 128 {
                    let mut p = power.clone();
                    p.shl(128 - length);
                    p.bits_from(0)
                } else {
                    power.bits_from(length - 128)
                };
                assert_eq!(entry, expected, "5^{q}");
            } else {
                // entry = floor(2^(127 + length) / 5^-q): entry * 5^-q <= 2^(127 + length) < (entry + 1) * 5^-q
                let length = power.bit_len();
                let mut bound = Big::from_u64(1);
                bound.shl(127 + length);
                let mut below = Big::from_u128(entry);
                below.mul_pow5((-q) as u32);
                let mut above = Big::from_u128(entry);
                above.add_small(1);
                above.mul_pow5((-q) as u32);
                assert!(below <= bound && bound < above, "5^{q}");
            }
        }
    }

    #[test]
    fn edge_cases_match_the_standard_library() {
        let cases = [
            "0.1",
            "1",
            "2.2250738585072011e-308",
            "2.2250738585072014e-308",
            "2.2250738585072009e-308",
            "4.9406564584124654e-324",
            "2.4703282292062327e-324",
            "2.4703282292062328e-324",
            "2.4703282292062327e-324",
            "1e-400",
            "1.7976931348623157e308",
            "1.7976931348623158e308",
            "1.797693134862315807e308",
            "9007199254740993",
            "9007199254740992.5",
            "9007199254740993.0000000000000000000001",
            "9007199254740994.9999999999999999999999",
            "179769313486231580793728971405301e276",
            "7.038531e-26",
            "1448997445238699",
            "12345678901234567890123456789",
            "0.000000000000000000000000000000000000000000001",
            "123456789012345678901234567890e-50",
            "3.141592653589793238462643383279502884197169399375105820974944592307816406286",
            "2.4414062500000000000000000000000000000000000000000000000000001e-4",
            "5e-324",
            "1e23",
            "8.98846567431158e307",
            "4503599627370496.5",
            "4503599627370497.5",
            "100000000000000016777215",
            "100000000000000016777216",
            "6.8999999999999995e-1",
            "1.00000017881393432617187499",
            "1.000000178813934326171875",
            "3.4028235677973366e38",
            "3.4028235677973367e38",
            "1.4012984643e-45",
            "7.0064923216240854e-46",
            "7.0064923216240862e-46",
        ];
        for text in cases {
            assert_eq!(
                parse64(text).to_bits(),
                text.parse::<f64>().unwrap().to_bits(),
                "f64 {text}"
            );
            assert_eq!(
                parse32(text).to_bits(),
                text.parse::<f32>().unwrap().to_bits(),
                "f32 {text}"
            );
        }
        let long = format!("1{}e-700", "0".repeat(1000));
        assert_eq!(parse64(&long), 1e300);
        let long = format!("2.4703282292062327{}1e-324", "0".repeat(1000));
        assert_eq!(parse64(&long), long.parse::<f64>().unwrap());
    }

    fn check(text: &str) {
        let expected = text.parse::<f64>().unwrap();
        assert_eq!(parse64(text).to_bits(), expected.to_bits(), "f64 {text}");
        let expected = text.parse::<f32>().unwrap();
        assert_eq!(parse32(text).to_bits(), expected.to_bits(), "f32 {text}");
    }

    #[test]
    fn random_inputs_match_the_standard_library() {
        let mut rng = Rng(0x5eed_1234_abcd_ef01);
        for round in 0..100_000u32 {
            let finite = |bits: u64| {
                let x = f64::from_bits(bits);
                if x.is_finite() {
                    x
                } else {
                    1.5
                }
            };
            match round % 6 {
                // Shortest text of a random float.
                0 => check(&format!("{:e}", finite(rng.next() >> 1))),
                1 => check(&format!("{:e}", f32::from_bits(rng.next() as u32 >> 2))),
                // Seventeen digits of a random float.
                2 => check(&format!("{:.16e}", finite(rng.next() >> 1))),
                // Random digits with a random exponent.
                3 => {
                    let digits = 1 + rng.next() % 40;
                    let mantissa: String = (0..digits)
                        .map(|_| char::from(b'0' + (rng.next() % 10) as u8))
                        .collect();
                    check(&format!("{}e{}", mantissa, (rng.next() % 720) as i64 - 380));
                }
                // The exact halfway point between two floats, and just off it:
                // (2m + 1) * 2^-k = (2m + 1) * 5^k * 10^-k.
                4 => {
                    let odd = (rng.next() >> 10) | 1;
                    let k = (rng.next() % 32) as u32;
                    let scaled = u128::from(odd) * 5u128.pow(k);
                    check(&format!("{}e-{}", scaled, k));
                    check(&format!("{}00000000000000000001e-{}", scaled, k + 20));
                    check(&format!("{}99999999999999999999e-{}", scaled - 1, k + 20));
                }
                // The exact halfway point between two single floats, written
                // out in full (an f64 holds it exactly).
                _ => {
                    let x = f32::from_bits((rng.next() as u32) >> 2);
                    let next = f32::from_bits(x.to_bits() + 1);
                    let mid = (f64::from(x) + f64::from(next)) / 2.0;
                    check(&format!("{:.120e}", mid));
                }
            }
        }
    }
}
