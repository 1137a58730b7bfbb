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

/// The room an integer's text needs: a sign and 39 digits.
pub(crate) const INTEGER_TEXT_MAX: usize = 40;

/// A buffer for [`u64_text`] and its siblings.
pub(crate) type IntegerBuf = [u8; INTEGER_TEXT_MAX];

/// Writes up to sixteen digits (and a sign) at the start of `buf`, computed
/// in registers and stored in one go: text stored byte by byte and then
/// copied out would be loaded back while the narrow stores are still in
/// flight, which stalls. Gives the length, or `None` for longer text.
#[inline]
fn short_text(value: u64, negative: bool, buf: &mut IntegerBuf) -> Option<usize> {
    const TEN_8: u64 = 100_000_000;
    const ZEROS: u64 = 0x3030_3030_3030_3030;
    if value < TEN_8 {
        let ascii = eight_ascii(value);
        // Leading zeros are the low bytes equal to '0'; one digit stays.
        let zeros = (((ascii ^ ZEROS).trailing_zeros() / 8) as usize).min(7);
        let text = ascii >> (8 * zeros);
        if negative {
            let text = u128::from(text) << 8 | u128::from(b'-');
            buf[..16].copy_from_slice(&text.to_le_bytes());
        } else {
            buf[..8].copy_from_slice(&text.to_le_bytes());
        }
        Some(8 - zeros + usize::from(negative))
    } else if value < TEN_8 * TEN_8 {
        let ascii =
            u128::from(eight_ascii(value / TEN_8)) | u128::from(eight_ascii(value % TEN_8)) << 64;
        // At most seven: the first eight digits are not all zero.
        let all_zeros = u128::from(ZEROS) << 64 | u128::from(ZEROS);
        let zeros = ((ascii ^ all_zeros).trailing_zeros() / 8) as usize;
        if negative && zeros == 0 {
            return None;
        }
        let mut text = ascii >> (8 * zeros);
        if negative {
            text = text << 8 | u128::from(b'-');
        }
        buf[..16].copy_from_slice(&text.to_le_bytes());
        Some(16 - zeros + usize::from(negative))
    } else {
        None
    }
}

/// Any number of digits of a u64, written at the end of `buf` with a sign
/// before them when `negative`; gives the start.
fn long_text(value: u64, negative: bool, buf: &mut IntegerBuf) -> usize {
    let mut start = write_u64_backwards(value, buf, INTEGER_TEXT_MAX);
    if negative {
        start -= 1;
        buf[start] = b'-';
    }
    start
}

/// The decimal text of `value`, in `buf`.
#[inline]
pub(crate) fn u64_text(value: u64, buf: &mut IntegerBuf) -> &[u8] {
    match short_text(value, false, buf) {
        Some(length) => &buf[..length],
        None => {
            let start = long_text(value, false, buf);
            &buf[start..]
        }
    }
}

/// The decimal text of `value`, in `buf`.
#[inline]
pub(crate) fn i64_text(value: i64, buf: &mut IntegerBuf) -> &[u8] {
    match short_text(value.unsigned_abs(), value < 0, buf) {
        Some(length) => &buf[..length],
        None => {
            let start = long_text(value.unsigned_abs(), value < 0, buf);
            &buf[start..]
        }
    }
}

/// The decimal text of a magnitude beyond 64 bits, at the end of `buf` with
/// a sign when `negative`; gives the start.
fn wide_text(value: u128, negative: bool, buf: &mut IntegerBuf) -> usize {
    // Nineteen digits at a time: 10^19 is the largest power of ten in a u64.
    const CHUNK: u128 = 10_000_000_000_000_000_000;
    let mut end = INTEGER_TEXT_MAX;
    let mut value = value;
    while value >= CHUNK {
        let low = (value % CHUNK) as u64;
        value /= CHUNK;
        let start = write_u64_backwards(low, buf, end);
        buf[end - 19..start].fill(b'0');
        end -= 19;
    }
    let mut start = write_u64_backwards(value as u64, buf, end);
    if negative {
        start -= 1;
        buf[start] = b'-';
    }
    start
}

/// The decimal text of `value`, in `buf`.
pub(crate) fn u128_text(value: u128, buf: &mut IntegerBuf) -> &[u8] {
    match u64::try_from(value) {
        Ok(small) => u64_text(small, buf),
        Err(_) => {
            let start = wide_text(value, false, buf);
            &buf[start..]
        }
    }
}

/// The decimal text of `value`, in `buf`.
pub(crate) fn i128_text(value: i128, buf: &mut IntegerBuf) -> &[u8] {
    let magnitude = value.unsigned_abs();
    match u64::try_from(magnitude) {
        Ok(small) => match short_text(small, value < 0, buf) {
            Some(length) => &buf[..length],
            None => {
                let start = long_text(small, value < 0, buf);
                &buf[start..]
            }
        },
        Err(_) => {
            let start = wide_text(magnitude, value < 0, buf);
            &buf[start..]
        }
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
            // Garbage in the buffer must not show through.
            let mut buf = [b'x'; INTEGER_TEXT_MAX];
            assert_eq!(u128_text(value, &mut buf), value.to_string().as_bytes());
            if let Ok(small) = u64::try_from(value) {
                assert_eq!(u64_text(small, &mut buf), small.to_string().as_bytes());
            }
            if let Ok(signed) = i64::try_from(value) {
                for v in [signed, -signed] {
                    assert_eq!(i64_text(v, &mut buf), v.to_string().as_bytes());
                }
            }
            if let Ok(signed) = i128::try_from(value) {
                for v in [signed, -signed] {
                    assert_eq!(i128_text(v, &mut buf), v.to_string().as_bytes());
                }
            }
        }
        let mut buf = [0u8; INTEGER_TEXT_MAX];
        for v in [i64::MIN, i64::MAX] {
            assert_eq!(i64_text(v, &mut buf), v.to_string().as_bytes());
        }
        for v in [i128::MIN, i128::MAX] {
            assert_eq!(i128_text(v, &mut buf), v.to_string().as_bytes());
        }
    }
}
