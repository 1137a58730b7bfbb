//! Decimal digits of integers, two at a time from a table of pairs.

/// "00" "01" ... "99".
static PAIRS: &[u8; 200] = b"\
    0001020304050607080910111213141516171819\
    2021222324252627282930313233343536373839\
    4041424344454647484950515253545556575859\
    6061626364656667686970717273747576777879\
    8081828384858687888990919293949596979899";

/// Writes the digits of `value` so that they end at `buf[end]` (exclusive)
/// and gives the index of the first one.
#[inline]
pub(crate) fn write_u64_backwards(mut value: u64, buf: &mut [u8], mut end: usize) -> usize {
    if value >= 100_000_000 {
        // The low eight digits as two independent groups of four, so that
        // the divisions do not wait on each other.
        let low = (value % 100_000_000) as usize;
        value /= 100_000_000;
        let (upper, lower) = (low / 10_000, low % 10_000);
        for (group, at) in [(upper, end - 8), (lower, end - 4)] {
            let (high, low) = (group / 100 * 2, group % 100 * 2);
            buf[at..at + 2].copy_from_slice(&PAIRS[high..high + 2]);
            buf[at + 2..at + 4].copy_from_slice(&PAIRS[low..low + 2]);
        }
        end -= 8;
    }
    while value >= 10_000 {
        let rest = (value % 10_000) as usize;
        value /= 10_000;
        let (high, low) = (rest / 100 * 2, rest % 100 * 2);
        buf[end - 4..end - 2].copy_from_slice(&PAIRS[high..high + 2]);
        buf[end - 2..end].copy_from_slice(&PAIRS[low..low + 2]);
        end -= 4;
    }
    let mut value = value as usize;
    if value >= 100 {
        let low = value % 100 * 2;
        value /= 100;
        buf[end - 2..end].copy_from_slice(&PAIRS[low..low + 2]);
        end -= 2;
    }
    if value >= 10 {
        let pair = value * 2;
        buf[end - 2..end].copy_from_slice(&PAIRS[pair..pair + 2]);
        end - 2
    } else {
        buf[end - 1] = b'0' + value as u8;
        end - 1
    }
}

/// The eight decimal digits of `value` (below 10^8, leading zeros
/// included) as ASCII in one integer, the first digit in the lowest byte.
#[inline]
fn eight_ascii(value: u64) -> u64 {
    // Halves of four digits in 32-bit lanes, then hundreds in 16-bit lanes,
    // then tens in bytes; the multiplications divide every lane at once.
    let merged = (value / 10_000) | (value % 10_000) << 32;
    let hundreds = ((merged * 10_486) >> 20) & 0x0000_007f_0000_007f;
    let merged = hundreds | (merged - hundreds * 100) << 16;
    let tens = ((merged * 103) >> 10) & 0x000f_000f_000f_000f;
    let digits = tens | (merged - tens * 10) << 8;
    digits | 0x3030_3030_3030_3030
}

/// The decimal text of an integer, held on the stack.
///
/// Up to sixteen digits (and a sign) are computed in registers and stored
/// in one go: text stored byte by byte and then copied out would be loaded
/// back while the narrow stores are still in flight, which stalls.
pub(crate) struct IntegerText {
    buf: [u8; 40],
    start: u8,
    end: u8,
}

impl IntegerText {
    #[inline]
    fn short(value: u64, negative: bool) -> Option<IntegerText> {
        const TEN_8: u64 = 100_000_000;
        let count = value.checked_ilog10().unwrap_or(0) as usize + 1;
        if count + usize::from(negative) > 16 {
            return None;
        }
        let ascii = if value < TEN_8 {
            u128::from(eight_ascii(value))
        } else {
            u128::from(eight_ascii(value / TEN_8)) | u128::from(eight_ascii(value % TEN_8)) << 64
        };
        // Drop the leading zeros of the eight or sixteen digits.
        let width = if value < TEN_8 { 8 } else { 16 };
        let mut text = ascii >> (8 * (width - count));
        let mut length = count;
        if negative {
            text = text << 8 | u128::from(b'-');
            length += 1;
        }
        let mut buf = [0u8; 40];
        buf[..16].copy_from_slice(&text.to_le_bytes());
        Some(IntegerText {
            buf,
            start: 0,
            end: length as u8,
        })
    }

    /// Any number of digits, written at the end of the buffer, with room
    /// before them for a sign.
    fn long(value: u64) -> IntegerText {
        let mut buf = [0u8; 40];
        let start = write_u64_backwards(value, &mut buf, 40);
        IntegerText {
            buf,
            start: start as u8,
            end: 40,
        }
    }

    #[inline]
    pub(crate) fn of_u64(value: u64) -> IntegerText {
        match IntegerText::short(value, false) {
            Some(text) => text,
            None => IntegerText::long(value),
        }
    }

    #[inline]
    pub(crate) fn of_i64(value: i64) -> IntegerText {
        if let Some(text) = IntegerText::short(value.unsigned_abs(), value < 0) {
            return text;
        }
        let mut text = IntegerText::long(value.unsigned_abs());
        if value < 0 {
            text.start -= 1;
            text.buf[usize::from(text.start)] = b'-';
        }
        text
    }

    pub(crate) fn of_u128(value: u128) -> IntegerText {
        if let Ok(small) = u64::try_from(value) {
            return IntegerText::of_u64(small);
        }
        let mut buf = [0u8; 40];
        // Nineteen digits at a time: 10^19 is the largest power of ten in a u64.
        const CHUNK: u128 = 10_000_000_000_000_000_000;
        let mut end = 40;
        let mut value = value;
        while value >= CHUNK {
            let low = (value % CHUNK) as u64;
            value /= CHUNK;
            let start = write_u64_backwards(low, &mut buf, end);
            buf[end - 19..start].fill(b'0');
            end -= 19;
        }
        let start = write_u64_backwards(value as u64, &mut buf, end);
        IntegerText {
            buf,
            start: start as u8,
            end: 40,
        }
    }

    pub(crate) fn of_i128(value: i128) -> IntegerText {
        let magnitude = value.unsigned_abs();
        let mut text = match u64::try_from(magnitude) {
            Ok(small) => match IntegerText::short(small, value < 0) {
                Some(text) => return text,
                None => IntegerText::long(small),
            },
            // More than 64 bits: written from the end, with room for a sign.
            Err(_) => IntegerText::of_u128(magnitude),
        };
        if value < 0 {
            text.start -= 1;
            text.buf[usize::from(text.start)] = b'-';
        }
        text
    }

    #[inline]
    pub(crate) fn as_bytes(&self) -> &[u8] {
        &self.buf[usize::from(self.start)..usize::from(self.end)]
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn integers_read_as_the_standard_library_writes_them() {
        let mut values: Vec<u128> = vec![0, 9, 10, 99, 100, 9999, 10_000, 10_001];
        for power in 0..39u32 {
            let p = 10u128.pow(power);
            values.extend([p - 1, p, p + 1]);
        }
        values.extend([u64::MAX as u128, u128::MAX, u128::MAX - 1]);
        for &value in &values {
            assert_eq!(
                IntegerText::of_u128(value).as_bytes(),
                value.to_string().as_bytes()
            );
            if let Ok(small) = u64::try_from(value) {
                assert_eq!(
                    IntegerText::of_u64(small).as_bytes(),
                    small.to_string().as_bytes()
                );
            }
            if let Ok(signed) = i64::try_from(value) {
                for v in [signed, -signed] {
                    assert_eq!(IntegerText::of_i64(v).as_bytes(), v.to_string().as_bytes());
                }
            }
            if let Ok(signed) = i128::try_from(value) {
                for v in [signed, -signed] {
                    assert_eq!(IntegerText::of_i128(v).as_bytes(), v.to_string().as_bytes());
                }
            }
        }
        for v in [i64::MIN, i64::MAX] {
            assert_eq!(IntegerText::of_i64(v).as_bytes(), v.to_string().as_bytes());
        }
        for v in [i128::MIN, i128::MAX] {
            assert_eq!(IntegerText::of_i128(v).as_bytes(), v.to_string().as_bytes());
        }
    }
}
