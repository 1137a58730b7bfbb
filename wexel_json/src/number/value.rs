//! [`Number`], a JSON number held exactly as it was read or built.

use std::fmt;
use std::hash::{Hash, Hasher};
use std::str::FromStr;

use crate::error::Error;

/// A JSON number: a non-negative integer up to `u64::MAX`, a negative
/// integer down to `i64::MIN`, or a finite float.
///
/// Integers stay exact; floats are never NaN or infinite. Two numbers are
/// equal when they hold the same kind and the same value, so the integer `1`
/// and the float `1.0` differ (and `0.0` equals `-0.0`, as floats compare).
///
/// ```
/// use wexel_json::Number;
///
/// let big = Number::from(u64::MAX);
/// assert_eq!(big.as_u64(), Some(u64::MAX));
/// assert_eq!(big.as_i64(), None);
/// assert_eq!(Number::from(i64::MIN).as_i64(), Some(i64::MIN));
/// assert_eq!(Number::from_f64(f64::NAN), None);
/// assert_ne!(Number::from(1u8), Number::from_f64(1.0).unwrap());
/// ```
#[derive(Clone, Copy, PartialEq)]
pub struct Number {
    pub(crate) n: N,
}

#[derive(Clone, Copy, PartialEq)]
pub(crate) enum N {
    PosInt(u64),
    // Always negative.
    NegInt(i64),
    // Always finite.
    Float(f64),
}

// NaN cannot be stored, so float equality is reflexive here.
impl Eq for N {}

impl Hash for N {
    fn hash<H: Hasher>(&self, state: &mut H) {
        match *self {
            N::PosInt(v) => {
                state.write_u8(0);
                v.hash(state);
            }
            N::NegInt(v) => {
                state.write_u8(1);
                v.hash(state);
            }
            N::Float(v) => {
                state.write_u8(2);
                // `0.0 == -0.0`, so both must hash alike.
                let v = if v == 0.0 { 0.0f64 } else { v };
                v.to_bits().hash(state);
            }
        }
    }
}

/// Number equality is an equivalence: no number is NaN.
///
/// ```
/// use std::collections::HashSet;
/// use wexel_json::Number;
///
/// let zeros: HashSet<Number> =
///     [Number::from_f64(0.0).unwrap(), Number::from_f64(-0.0).unwrap()].into_iter().collect();
/// assert_eq!(zeros.len(), 1);
/// ```
impl Eq for Number {}

/// Hashes consistently with equality: `0.0` and `-0.0` hash alike, and an
/// integer hashes apart from the float of the same value.
///
/// ```
/// use std::collections::HashSet;
/// use wexel_json::Number;
///
/// let set: HashSet<Number> = [Number::from(1u8), Number::from(1i64)].into_iter().collect();
/// assert_eq!(set.len(), 1);
/// ```
impl Hash for Number {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.n.hash(state);
    }
}

impl Number {
    /// The number for a finite float; `None` for NaN and infinities, which
    /// JSON cannot hold.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from_f64(1.5).unwrap().as_f64(), Some(1.5));
    /// assert!(Number::from_f64(f64::INFINITY).is_none());
    /// assert!(Number::from_f64(f64::NAN).is_none());
    /// ```
    #[inline]
    pub fn from_f64(value: f64) -> Option<Number> {
        if value.is_finite() {
            Some(Number { n: N::Float(value) })
        } else {
            None
        }
    }

    /// The number for a 128-bit integer, when it lies between `i64::MIN`
    /// and `u64::MAX`.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from_i128(-5).unwrap().as_i64(), Some(-5));
    /// assert_eq!(Number::from_i128(u64::MAX as i128).unwrap().as_u64(), Some(u64::MAX));
    /// assert!(Number::from_i128(i128::from(i64::MIN) - 1).is_none());
    /// ```
    #[inline]
    pub fn from_i128(value: i128) -> Option<Number> {
        if let Ok(v) = u64::try_from(value) {
            Some(Number::from(v))
        } else if let Ok(v) = i64::try_from(value) {
            Some(Number::from(v))
        } else {
            None
        }
    }

    /// The number for a 128-bit unsigned integer, when it is at most
    /// `u64::MAX`.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from_u128(7).unwrap().as_u64(), Some(7));
    /// assert!(Number::from_u128(u128::from(u64::MAX) + 1).is_none());
    /// ```
    #[inline]
    pub fn from_u128(value: u128) -> Option<Number> {
        u64::try_from(value).ok().map(Number::from)
    }

    /// Whether the number is an integer that fits in `i64`.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert!(Number::from(i64::MAX).is_i64());
    /// assert!(!Number::from(i64::MAX as u64 + 1).is_i64());
    /// assert!(!Number::from_f64(1.0).unwrap().is_i64());
    /// ```
    #[inline]
    pub fn is_i64(&self) -> bool {
        match self.n {
            N::PosInt(v) => v <= i64::MAX as u64,
            N::NegInt(_) => true,
            N::Float(_) => false,
        }
    }

    /// Whether the number is a non-negative integer (one that fits in
    /// `u64`).
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert!(Number::from(0i8).is_u64());
    /// assert!(!Number::from(-1i8).is_u64());
    /// ```
    #[inline]
    pub fn is_u64(&self) -> bool {
        matches!(self.n, N::PosInt(_))
    }

    /// Whether the number was written or built as a float.
    ///
    /// ```
    /// let n: wexel_json::Number = wexel_json::from_str("1.0").unwrap();
    /// assert!(n.is_f64());
    /// ```
    #[inline]
    pub fn is_f64(&self) -> bool {
        matches!(self.n, N::Float(_))
    }

    /// The number as `i64`, when it is an integer in range.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from(-3i32).as_i64(), Some(-3));
    /// assert_eq!(Number::from(u64::MAX).as_i64(), None);
    /// ```
    #[inline]
    pub fn as_i64(&self) -> Option<i64> {
        match self.n {
            N::PosInt(v) => i64::try_from(v).ok(),
            N::NegInt(v) => Some(v),
            N::Float(_) => None,
        }
    }

    /// The number as `u64`, when it is a non-negative integer.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from(3u8).as_u64(), Some(3));
    /// assert_eq!(Number::from(-3i8).as_u64(), None);
    /// ```
    #[inline]
    pub fn as_u64(&self) -> Option<u64> {
        match self.n {
            N::PosInt(v) => Some(v),
            _ => None,
        }
    }

    /// The number as `f64`; integers are converted, rounding when they have
    /// more than 53 significant bits. Always `Some`.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from(-2i8).as_f64(), Some(-2.0));
    /// assert_eq!(Number::from(u64::MAX).as_f64(), Some(18446744073709551616.0));
    /// ```
    #[inline]
    pub fn as_f64(&self) -> Option<f64> {
        match self.n {
            N::PosInt(v) => Some(v as f64),
            N::NegInt(v) => Some(v as f64),
            N::Float(v) => Some(v),
        }
    }
}

impl fmt::Debug for Number {
    /// `Number(...)` around the number's text.
    ///
    /// ```
    /// let n = wexel_json::Number::from(7u8);
    /// assert_eq!(format!("{:?}", n), "Number(7)");
    /// ```
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "Number({})", self)
    }
}

impl fmt::Display for Number {
    /// The number as JSON text: integers in full, floats with a fraction or
    /// an exponent so that they read back as floats.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// assert_eq!(Number::from(i64::MIN).to_string(), "-9223372036854775808");
    /// assert_eq!(Number::from_f64(2.0).unwrap().to_string(), "2.0");
    /// assert_eq!(Number::from_f64(0.1).unwrap().to_string(), "0.1");
    /// ```
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self.n {
            N::PosInt(v) => fmt::Display::fmt(&v, f),
            N::NegInt(v) => fmt::Display::fmt(&v, f),
            N::Float(v) => fmt::Debug::fmt(&v, f),
        }
    }
}

impl FromStr for Number {
    type Err = Error;

    /// Reads a JSON number; anything else, surrounding whitespace included,
    /// is an error.
    ///
    /// ```
    /// use wexel_json::Number;
    ///
    /// let n: Number = "-12".parse().unwrap();
    /// assert_eq!(n.as_i64(), Some(-12));
    /// let n: Number = "18446744073709551615".parse().unwrap();
    /// assert_eq!(n.as_u64(), Some(u64::MAX));
    /// assert!("1.5e3".parse::<Number>().unwrap().is_f64());
    /// assert!(" 1".parse::<Number>().is_err());
    /// assert!("\"1\"".parse::<Number>().is_err());
    /// ```
    fn from_str(text: &str) -> Result<Number, Error> {
        if text.starts_with(|c: char| c.is_ascii_whitespace())
            || text.ends_with(|c: char| c.is_ascii_whitespace())
        {
            return Err(<Error as wexel::de::Error>::custom(
                "a number may not be surrounded by whitespace",
            ));
        }
        crate::from_str(text)
    }
}

macro_rules! number_from_unsigned {
    ($($ty:ty)*) => {$(
        impl From<$ty> for Number {
            #[doc = concat!("The number for a `", stringify!($ty), "`.")]
            #[inline]
            fn from(value: $ty) -> Number {
                Number { n: N::PosInt(value as u64) }
            }
        }
    )*};
}

macro_rules! number_from_signed {
    ($($ty:ty)*) => {$(
        impl From<$ty> for Number {
            #[doc = concat!("The number for an `", stringify!($ty), "`.")]
            #[inline]
            fn from(value: $ty) -> Number {
                let value = value as i64;
                if value < 0 {
                    Number { n: N::NegInt(value) }
                } else {
                    Number { n: N::PosInt(value as u64) }
                }
            }
        }
    )*};
}

number_from_unsigned!(u8 u16 u32 u64 usize);
number_from_signed!(i8 i16 i32 i64 isize);
