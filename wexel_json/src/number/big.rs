//! A small unsigned big integer: just what the exact float comparisons need
//! (multiplication by small numbers and powers of five, shifts, comparison).
//!
//! Limbs are 32-bit, least significant first, with no high zero limbs, so
//! that comparison can start from the lengths.

use std::cmp::Ordering;

#[derive(Clone, Debug, PartialEq, Eq)]
pub(crate) struct Big {
    limbs: Vec<u32>,
}

/// 5^13, the largest power of five below 2^32.
const POW5_13: u32 = 1_220_703_125;

impl Big {
    pub(crate) fn from_u64(value: u64) -> Big {
        let mut big = Big {
            limbs: vec![value as u32, (value >> 32) as u32],
        };
        big.trim();
        big
    }

    #[cfg(test)]
    pub(crate) fn from_u128(value: u128) -> Big {
        let mut big = Big {
            limbs: (0..4).map(|i| (value >> (32 * i)) as u32).collect(),
        };
        big.trim();
        big
    }

    /// The integer spelled by ASCII decimal digits.
    pub(crate) fn from_digits(digits: &[u8]) -> Big {
        let mut big = Big {
            limbs: Vec::with_capacity(digits.len() / 9 + 2),
        };
        for chunk in digits.chunks(9) {
            let mut value = 0u32;
            for &digit in chunk {
                value = value * 10 + u32::from(digit - b'0');
            }
            big.mul_small(10u32.pow(chunk.len() as u32));
            big.add_small(value);
        }
        big
    }

    fn trim(&mut self) {
        while self.limbs.last() == Some(&0) {
            self.limbs.pop();
        }
    }

    pub(crate) fn mul_small(&mut self, factor: u32) {
        let mut carry = 0u64;
        for limb in &mut self.limbs {
            let product = u64::from(*limb) * u64::from(factor) + carry;
            *limb = product as u32;
            carry = product >> 32;
        }
        if carry != 0 {
            self.limbs.push(carry as u32);
        }
        self.trim();
    }

    pub(crate) fn add_small(&mut self, addend: u32) {
        let mut carry = u64::from(addend);
        for limb in &mut self.limbs {
            if carry == 0 {
                return;
            }
            let sum = u64::from(*limb) + carry;
            *limb = sum as u32;
            carry = sum >> 32;
        }
        if carry != 0 {
            self.limbs.push(carry as u32);
        }
    }

    pub(crate) fn mul_pow5(&mut self, mut exponent: u32) {
        while exponent >= 13 {
            self.mul_small(POW5_13);
            exponent -= 13;
        }
        if exponent > 0 {
            self.mul_small(5u32.pow(exponent));
        }
    }

    pub(crate) fn shl(&mut self, bits: u32) {
        if self.limbs.is_empty() {
            return;
        }
        let whole = (bits / 32) as usize;
        let part = bits % 32;
        if part != 0 {
            let mut carry = 0u32;
            for limb in &mut self.limbs {
                let shifted = (*limb << part) | carry;
                carry = *limb >> (32 - part);
                *limb = shifted;
            }
            if carry != 0 {
                self.limbs.push(carry);
            }
        }
        if whole != 0 {
            self.limbs.splice(0..0, std::iter::repeat(0).take(whole));
        }
    }

    #[cfg(test)]
    pub(crate) fn bit_len(&self) -> u32 {
        match self.limbs.last() {
            None => 0,
            Some(&top) => 32 * (self.limbs.len() as u32 - 1) + (32 - top.leading_zeros()),
        }
    }

    /// The bits from `low` (inclusive) up to `low + 128`, as an integer.
    #[cfg(test)]
    pub(crate) fn bits_from(&self, low: u32) -> u128 {
        let mut out = 0u128;
        for i in 0..128 {
            let bit = low + i;
            let limb = self.limbs.get((bit / 32) as usize).copied().unwrap_or(0);
            if (limb >> (bit % 32)) & 1 == 1 {
                out |= 1 << i;
            }
        }
        out
    }
}

impl PartialOrd for Big {
    fn partial_cmp(&self, other: &Big) -> Option<Ordering> {
        Some(self.cmp(other))
    }
}

impl Ord for Big {
    fn cmp(&self, other: &Big) -> Ordering {
        self.limbs
            .len()
            .cmp(&other.limbs.len())
            .then_with(|| self.limbs.iter().rev().cmp(other.limbs.iter().rev()))
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    fn of(text: &str) -> Big {
        Big::from_digits(text.as_bytes())
    }

    #[test]
    fn arithmetic_matches_u128() {
        let cases: &[(u128, u32, u32, u32)] = &[
            (0, 3, 0, 7),
            (1, 0, 1, 0),
            (12345, 7, 3, 33),
            (u64::MAX as u128, 13, 2, 1),
            (0xffff_ffff, 5, 0, 31),
            (987_654_321_987_654_321, 9, 1, 4),
        ];
        for &(start, pow5, small, shift) in cases {
            let mut big = Big::from_u128(start);
            big.mul_pow5(pow5);
            big.mul_small(small);
            big.shl(shift);
            big.add_small(3);
            let expected = ((start * 5u128.pow(pow5) * u128::from(small)) << shift) + 3;
            assert_eq!(
                big,
                Big::from_u128(expected),
                "{start} {pow5} {small} {shift}"
            );
            assert_eq!(big, of(&expected.to_string()));
            assert_eq!(big.bit_len(), 128 - expected.leading_zeros());
            assert_eq!(big.bits_from(0), expected);
            assert_eq!(big.bits_from(1), expected >> 1);
        }
    }

    #[test]
    fn comparison_orders_by_value() {
        let ordered = [
            "0",
            "1",
            "4294967295",
            "4294967296",
            "18446744073709551616",
            "18446744073709551617",
            "99999999999999999999999999999999999999999",
            "100000000000000000000000000000000000000000",
        ];
        for (i, a) in ordered.iter().enumerate() {
            for (j, b) in ordered.iter().enumerate() {
                assert_eq!(of(a).cmp(&of(b)), i.cmp(&j), "{a} vs {b}");
            }
        }
        assert_eq!(of("000123"), of("123"));
    }
}
