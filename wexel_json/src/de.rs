//! Reading JSON (RFC 8259, strictly) into any `Deserialize` type.
//!
//! The parser reads through a [`Read`]: over a byte slice or text, strings
//! without escapes are lent to visitors straight from the input and escaped
//! strings are decoded into a scratch buffer; over an `io::Read`, the input
//! is pulled a buffer at a time. Numbers are read in one pass: integers
//! accumulate while their digits are scanned, floats are rounded correctly
//! from the same digits. Arrays and objects nest at most 127 deep: the
//! 128th level is an error, so hostile input cannot exhaust the stack.
//! Values that the target type does not read (unknown fields, `IgnoredAny`)
//! are checked but not decoded: over slices and text by one loop over the
//! bytes in place (strings to their next special byte, numbers by their
//! grammar, containers by a stack of bits), over a reader step by step;
//! either way with the errors, and at the places, that reading them would
//! give.
//!
//! ```
//! use wexel_json::Deserializer;
//!
//! // A stream of values, one after the other.
//! let values: Vec<u32> = Deserializer::from_str("1 2\n3")
//!     .into_iter::<u32>()
//!     .collect::<Result<_, _>>()
//!     .unwrap();
//! assert_eq!(values, [1, 2, 3]);
//! ```

use std::io;
use std::marker::PhantomData;

use wexel::de::{
    self, DeserializeSeed, Deserializer as _, Error as _, Expected, Unexpected, Visitor,
};
use wexel::Deserialize;

use crate::error::{Error, ErrorCode, Result};
use crate::inner_path;
use crate::number::digits::{u64_text, INTEGER_TEXT_MAX};
use crate::number::parse::{self, Float};
pub use crate::read::{IoRead, Read, SliceRead, StrRead};
use crate::read::{Mark, Position, Reference};

/// One more than the deepest nesting read: entering the 128th array or
/// object fails.
const RECURSION_LIMIT: u16 = 128;

/// A JSON deserializer reading from `R`.
///
/// ```
/// use wexel::Deserialize;
///
/// let mut de = wexel_json::Deserializer::from_str("[1, 2.5]");
/// let pair = <(u8, f64)>::deserialize(&mut de).unwrap();
/// de.end().unwrap();
/// assert_eq!(pair, (1, 2.5));
/// ```
pub struct Deserializer<R> {
    read: R,
    scratch: Vec<u8>,
    remaining_depth: u16,
    #[cfg(feature = "unbounded_depth")]
    unbounded: bool,
}

/// A parsed JSON number.
enum ParserNumber {
    U64(u64),
    I64(i64),
    F64(f64),
    // "-0" written as an integer: negative zero for floats, zero for integers.
    NegativeZero,
}

/// A number as scanned: its sign, significant digits and the power of ten
/// of the last digit.
struct Decimal {
    negative: bool,
    /// The significant digits while they fit in 64 bits.
    mantissa: u64,
    /// At least the number of digits in the mantissa (leading zeros of a
    /// fraction may be counted): below 19 another digit cannot overflow.
    count: u32,
    /// The digits did not fit: all of them are in the scratch buffer.
    spilled: bool,
    exp10: i64,
    /// Written with a fraction or an exponent.
    is_float: bool,
    /// Where the number starts, for a range error.
    mark: Mark,
}

impl<'a> Deserializer<StrRead<'a>> {
    /// A deserializer over UTF-8 text.
    ///
    /// ```
    /// use wexel::Deserialize;
    ///
    /// let mut de = wexel_json::Deserializer::from_str("true");
    /// assert!(bool::deserialize(&mut de).unwrap());
    /// ```
    #[allow(clippy::should_implement_trait)]
    pub fn from_str(input: &'a str) -> Self {
        Deserializer::new(StrRead::new(input))
    }
}

impl<'a> Deserializer<SliceRead<'a>> {
    /// A deserializer over bytes; strings in them must be valid UTF-8.
    ///
    /// ```
    /// use wexel::Deserialize;
    ///
    /// let mut de = wexel_json::Deserializer::from_slice(b"\"hi\"");
    /// assert_eq!(String::deserialize(&mut de).unwrap(), "hi");
    /// ```
    pub fn from_slice(input: &'a [u8]) -> Self {
        Deserializer::new(SliceRead::new(input))
    }
}

impl<R: io::Read> Deserializer<IoRead<R>> {
    /// A deserializer over a reader, which is read a buffer at a time as
    /// the input is needed (wrap unbuffered sources in nothing: the
    /// deserializer buffers itself).
    ///
    /// ```
    /// use wexel::Deserialize;
    ///
    /// let input = std::io::Cursor::new(b"{\"id\": 7}".to_vec());
    /// let mut de = wexel_json::Deserializer::from_reader(input);
    /// let value = wexel_json::Value::deserialize(&mut de).unwrap();
    /// assert_eq!(value["id"].as_u64(), Some(7));
    /// ```
    pub fn from_reader(reader: R) -> Self {
        Deserializer::new(IoRead::new(reader))
    }
}

impl<'de, R: Read<'de>> Deserializer<R> {
    /// A deserializer over any [`Read`].
    ///
    /// ```
    /// use wexel::Deserialize;
    /// use wexel_json::de::{Deserializer, StrRead};
    ///
    /// let mut de = Deserializer::new(StrRead::new("null"));
    /// assert_eq!(<Option<u8>>::deserialize(&mut de).unwrap(), None);
    /// ```
    pub fn new(read: R) -> Self {
        Deserializer {
            read,
            scratch: Vec::new(),
            remaining_depth: RECURSION_LIMIT,
            #[cfg(feature = "unbounded_depth")]
            unbounded: false,
        }
    }

    /// The values of the input one after the other, as a `T` each: values
    /// may be separated by whitespace, and must be when the first ends in
    /// a number or a literal (`1 2`, `[1][2]`, `"a""b"`).
    ///
    /// ```
    /// use wexel_json::{Deserializer, Value};
    ///
    /// let mut stream = Deserializer::from_slice(br#"{"a":1} [2]"#).into_iter::<Value>();
    /// assert_eq!(stream.next().unwrap().unwrap()["a"].as_u64(), Some(1));
    /// assert_eq!(stream.byte_offset(), 7);
    /// assert_eq!(stream.next().unwrap().unwrap()[0].as_u64(), Some(2));
    /// assert!(stream.next().is_none());
    /// ```
    #[allow(clippy::should_implement_trait)]
    pub fn into_iter<T: Deserialize<'de>>(self) -> StreamDeserializer<'de, R, T> {
        StreamDeserializer {
            offset: self.read.byte_offset(),
            de: self,
            failed: false,
            output: PhantomData,
            lifetime: PhantomData,
        }
    }

    /// Lifts the nesting limit (at most 127 arrays and objects inside one
    /// another, the 128th level being an error). Deeply nested
    /// input then recurses as deep as it goes: run the parse on a thread
    /// with a stack large enough for the input it may meet.
    ///
    /// A [`Value`](crate::Value) read this way is cloned, compared, hashed
    /// and printed on any stack, but dropping it the ordinary way (at the
    /// end of its scope) recurses once per level too: drop it on a stack as
    /// large as the parse had, or with
    /// [`value::drop_deep`](crate::value::drop_deep), which needs no more
    /// than an ordinary stack.
    ///
    /// ```
    /// use wexel::Deserialize;
    /// use wexel_json::Value;
    ///
    /// let deep = format!("{}{}", "[".repeat(1000), "]".repeat(1000));
    /// let mut de = wexel_json::Deserializer::from_str(&deep);
    /// de.disable_recursion_limit();
    /// assert!(wexel::de::IgnoredAny::deserialize(&mut de).is_ok());
    ///
    /// let mut de = wexel_json::Deserializer::from_str(&deep);
    /// de.disable_recursion_limit();
    /// let value = Value::deserialize(&mut de).unwrap();
    /// assert_eq!(value.to_string(), deep);
    /// wexel_json::value::drop_deep(value);
    /// ```
    #[cfg(feature = "unbounded_depth")]
    #[cfg_attr(docsrs, doc(cfg(feature = "unbounded_depth")))]
    pub fn disable_recursion_limit(&mut self) {
        self.unbounded = true;
    }

    /// Checks that only whitespace follows the value that was read.
    ///
    /// ```
    /// use wexel::Deserialize;
    ///
    /// let mut de = wexel_json::Deserializer::from_str("1 2");
    /// assert_eq!(u8::deserialize(&mut de).unwrap(), 1);
    /// assert_eq!(
    ///     de.end().unwrap_err().to_string(),
    ///     "trailing characters at line 1 column 3"
    /// );
    /// ```
    pub fn end(&mut self) -> Result<()> {
        match self.parse_whitespace()? {
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Ok(()),
        }
    }

    #[cold]
    fn error(&self, code: ErrorCode) -> Error {
        let position = self.read.position();
        Error::syntax(code, position.line, position.column)
    }

    #[cold]
    fn error_at(&self, code: ErrorCode, mark: Mark) -> Error {
        let position = self.read.mark_position(mark);
        Error::syntax(code, position.line, position.column)
    }

    #[cold]
    pub(crate) fn fix_position(&self, err: Error) -> Error {
        self.position_error(err, || self.read.position())
    }

    /// Positions an error raised without a position: where the mark of the
    /// buffered value it is about says when it carries one, else at
    /// `position()`.
    #[cold]
    fn position_error(&self, err: Error, position: impl FnOnce() -> Position) -> Error {
        err.fix_position_or_mark(
            |mark| self.mark_line_column(mark),
            || {
                let position = position();
                (position.line, position.column)
            },
        )
    }

    /// An error raised once the value at `start` was buffered, about a value
    /// inside it, with the path from the one to the other; where the reader
    /// cannot look back, the path stays the buffered value's own.
    #[cold]
    fn path_inside(&self, err: Error, start: Mark) -> Error {
        let Some(mark) = err.buffered_mark() else {
            return err;
        };
        match self.read.looking_back(start, mark) {
            Some((input, from, to)) => err.within_steps(inner_path::steps_between(input, from, to)),
            None => err,
        }
    }

    /// The line and column of a value's mark from `wexel_private_mark`.
    #[cold]
    fn mark_line_column(&self, mark: u64) -> (usize, usize) {
        let position = self.read.content_mark_position(mark);
        (position.line, position.column)
    }

    /// Positions an error raised without a position (a data error from a
    /// visitor) at `mark`: the start of the token it is about.
    #[cold]
    #[inline(never)]
    fn fix_position_at(&self, err: Error, mark: Mark) -> Error {
        let err = self.path_inside(err, mark);
        self.position_error(err, || self.read.mark_position(mark))
    }

    /// Positions an error raised without a position at the first character
    /// of the value whose [`value_mark`](Read::value_mark) is `mark`.
    #[cold]
    #[inline(never)]
    fn fix_position_at_value(&self, err: Error, mark: Mark) -> Error {
        let err = self.path_inside(err, mark);
        self.position_error(err, || self.read.value_position(mark))
    }

    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        self.read.peek()
    }

    #[inline]
    fn discard(&mut self) {
        self.read.discard();
    }

    #[inline]
    fn parse_whitespace(&mut self) -> Result<Option<u8>> {
        self.read.skip_whitespace()
    }

    fn parse_ident(&mut self, ident: &[u8]) -> Result<()> {
        for &expected in ident {
            match self.peek()? {
                None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
                Some(b) if b == expected => self.discard(),
                Some(_) => return Err(self.error(ErrorCode::ExpectedSomeIdent)),
            }
        }
        Ok(())
    }

    #[inline]
    fn enter(&mut self) -> Result<()> {
        #[cfg(feature = "unbounded_depth")]
        if self.unbounded {
            return Ok(());
        }
        self.remaining_depth -= 1;
        if self.remaining_depth == 0 {
            return Err(self.error(ErrorCode::RecursionLimitExceeded));
        }
        Ok(())
    }

    #[inline]
    fn leave(&mut self) {
        #[cfg(feature = "unbounded_depth")]
        if self.unbounded {
            return;
        }
        self.remaining_depth += 1;
    }

    // number = [ "-" ] int [ frac ] [ exp ]
    // int = "0" / ( digit1-9 *DIGIT ); frac = "." 1*DIGIT; exp = ("e"/"E") ["-"/"+"] 1*DIGIT
    //
    // Scans a number that starts at the current byte ('-' or a digit).
    #[inline]
    fn scan_number(&mut self) -> Result<Decimal> {
        let mark = self.read.mark();
        if let Some(rest) = self.read.rest() {
            if let Some((decimal, length)) = scan_plain_number(rest, mark) {
                self.read.discard_many(length);
                return Ok(decimal);
            }
        } else {
            // Read ahead: the number must end inside what is buffered.
            let buffered = self.read.buffered();
            if let Some((decimal, length)) = scan_plain_number(buffered, mark) {
                if length < buffered.len() {
                    self.read.discard_many(length);
                    return Ok(decimal);
                }
            }
        }
        self.scan_number_slowly()
    }

    // The general scanner: any length of digits, and exact error positions.
    fn scan_number_slowly(&mut self) -> Result<Decimal> {
        let mut decimal = Decimal {
            negative: false,
            mantissa: 0,
            count: 0,
            spilled: false,
            exp10: 0,
            is_float: false,
            mark: self.read.mark(),
        };
        if self.peek()? == Some(b'-') {
            self.discard();
            decimal.negative = true;
        }
        match self.peek()? {
            Some(b'0') => {
                self.discard();
                if let Some(b'0'..=b'9') = self.peek()? {
                    return Err(self.error(ErrorCode::InvalidNumber));
                }
            }
            Some(digit @ b'1'..=b'9') => {
                self.discard();
                decimal.mantissa = u64::from(digit - b'0');
                decimal.count = 1;
                self.scan_digits(&mut decimal, false)?;
            }
            None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(_) => return Err(self.error(ErrorCode::InvalidNumber)),
        }
        match self.peek()? {
            Some(b'.') => {
                self.discard();
                self.scan_fraction(&mut decimal)?;
                if let Some(b'e' | b'E') = self.peek()? {
                    self.discard();
                    self.scan_exponent(&mut decimal)?;
                }
            }
            Some(b'e' | b'E') => {
                self.discard();
                self.scan_exponent(&mut decimal)?;
            }
            _ => {}
        }
        Ok(decimal)
    }

    /// Scans a run of digits into `decimal`, eight at a time while the
    /// mantissa has room for them; digits of a fraction move the point.
    #[inline]
    fn scan_digits(&mut self, decimal: &mut Decimal, fraction: bool) -> Result<()> {
        loop {
            if decimal.count <= 11 {
                if let Some(chunk) = self.read.peek_eight() {
                    if are_eight_digits(chunk) {
                        self.read.discard_many(8);
                        decimal.mantissa = decimal.mantissa * 100_000_000 + eight_digits(chunk);
                        decimal.count += 8;
                        if fraction {
                            decimal.exp10 -= 8;
                        }
                        continue;
                    }
                }
            }
            match self.peek()? {
                Some(digit @ b'0'..=b'9') => {
                    self.discard();
                    if fraction {
                        decimal.exp10 -= 1;
                        // Zeros before the first significant digit only move the point.
                        if decimal.mantissa == 0 && !decimal.spilled && digit == b'0' {
                            continue;
                        }
                    }
                    if decimal.count < 19 {
                        decimal.mantissa = decimal.mantissa * 10 + u64::from(digit - b'0');
                        decimal.count += 1;
                    } else {
                        self.push_digit(decimal, digit);
                    }
                }
                _ => return Ok(()),
            }
        }
    }

    /// Appends a significant digit: to the mantissa while it fits, then to
    /// the scratch buffer, where the mantissa's digits go first.
    #[cold]
    fn push_digit(&mut self, decimal: &mut Decimal, digit: u8) {
        if !decimal.spilled {
            let next = decimal
                .mantissa
                .checked_mul(10)
                .and_then(|m| m.checked_add(u64::from(digit - b'0')));
            match next {
                Some(mantissa) => {
                    decimal.mantissa = mantissa;
                    return;
                }
                None => {
                    self.scratch.clear();
                    let mut buf = [0; INTEGER_TEXT_MAX];
                    self.scratch
                        .extend_from_slice(u64_text(decimal.mantissa, &mut buf));
                    decimal.spilled = true;
                }
            }
        }
        self.scratch.push(digit);
    }

    fn digit_expected(&mut self) -> Result<Error> {
        Ok(match self.peek()? {
            None => self.error(ErrorCode::EofWhileParsingValue),
            Some(_) => self.error(ErrorCode::InvalidNumber),
        })
    }

    #[inline]
    fn scan_fraction(&mut self, decimal: &mut Decimal) -> Result<()> {
        decimal.is_float = true;
        if !matches!(self.peek()?, Some(b'0'..=b'9')) {
            return Err(self.digit_expected()?);
        }
        self.scan_digits(decimal, true)
    }

    fn scan_exponent(&mut self, decimal: &mut Decimal) -> Result<()> {
        decimal.is_float = true;
        let negative = match self.peek()? {
            Some(b'-') => {
                self.discard();
                true
            }
            Some(b'+') => {
                self.discard();
                false
            }
            _ => false,
        };
        if !matches!(self.peek()?, Some(b'0'..=b'9')) {
            return Err(self.digit_expected()?);
        }
        // Far beyond any finite or non-zero float; it stops growing there.
        const CAP: i64 = 1 << 40;
        let mut exponent: i64 = 0;
        while let Some(digit @ b'0'..=b'9') = self.peek()? {
            self.discard();
            if exponent < CAP {
                exponent = exponent * 10 + i64::from(digit - b'0');
            }
        }
        decimal.exp10 += if negative { -exponent } else { exponent };
        Ok(())
    }

    /// The correctly rounded float of a scanned number.
    fn decimal_to<F: Float>(&self, decimal: &Decimal) -> Result<F> {
        let bits = if decimal.spilled {
            parse::from_digits::<F>(&self.scratch, decimal.exp10)
        } else {
            parse::from_mantissa::<F>(decimal.mantissa, decimal.exp10)
        };
        if bits >> F::MANTISSA_BITS >= F::INFINITE_EXPONENT as u64 {
            return Err(self.error_at(ErrorCode::NumberOutOfRange, decimal.mark));
        }
        let value = F::from_bits64(bits);
        Ok(if decimal.negative { value.neg() } else { value })
    }

    fn number_of(&self, decimal: &Decimal) -> Result<ParserNumber> {
        if !decimal.is_float && !decimal.spilled {
            let value = decimal.mantissa;
            if !decimal.negative {
                return Ok(ParserNumber::U64(value));
            }
            if value == 0 {
                return Ok(ParserNumber::NegativeZero);
            }
            if value <= 1u64 << 63 {
                return Ok(ParserNumber::I64((value as i64).wrapping_neg()));
            }
        }
        self.decimal_to::<f64>(decimal).map(ParserNumber::F64)
    }

    #[inline]
    fn parse_number(&mut self) -> Result<ParserNumber> {
        let decimal = self.scan_number()?;
        self.number_of(&decimal)
    }

    #[inline]
    fn visit_number<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        match self.parse_number()? {
            ParserNumber::U64(v) => visitor.visit_u64(v),
            ParserNumber::I64(v) => visitor.visit_i64(v),
            ParserNumber::F64(v) => visitor.visit_f64(v),
            ParserNumber::NegativeZero => visitor.visit_f64(-0.0),
        }
    }

    // Reads the string whose opening quote is the next byte.
    #[inline]
    fn parse_str(&mut self) -> Result<Reference<'de, '_, str>> {
        self.discard();
        self.read.parse_str(&mut self.scratch)
    }

    #[inline]
    fn parse_object_colon(&mut self) -> Result<()> {
        match self.parse_whitespace()? {
            Some(b':') => {
                self.discard();
                Ok(())
            }
            Some(_) => Err(self.error(ErrorCode::ExpectedColon)),
            None => Err(self.error(ErrorCode::EofWhileParsingObject)),
        }
    }

    fn end_seq(&mut self) -> Result<()> {
        match self.parse_whitespace()? {
            Some(b']') => {
                self.discard();
                Ok(())
            }
            Some(b',') => {
                self.discard();
                match self.parse_whitespace()? {
                    Some(b']') => Err(self.error(ErrorCode::TrailingComma)),
                    _ => Err(self.error(ErrorCode::TrailingCharacters)),
                }
            }
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Err(self.error(ErrorCode::EofWhileParsingList)),
        }
    }

    fn end_map(&mut self) -> Result<()> {
        match self.parse_whitespace()? {
            Some(b'}') => {
                self.discard();
                Ok(())
            }
            Some(b',') => {
                self.discard();
                match self.parse_whitespace()? {
                    Some(b'}') => Err(self.error(ErrorCode::TrailingComma)),
                    _ => Err(self.error(ErrorCode::TrailingCharacters)),
                }
            }
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Err(self.error(ErrorCode::EofWhileParsingObject)),
        }
    }

    // Data errors of the array's visitor (a wrong length) point at its `[`.
    fn visit_array<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        let start = self.read.mark();
        self.enter()?;
        self.discard();
        let value = visitor.visit_seq(SeqAccess {
            de: &mut *self,
            index: 0,
        });
        self.leave();
        let value = value.map_err(|e| self.fix_position_at(e, start))?;
        self.end_seq()?;
        Ok(value)
    }

    // Data errors of the object's visitor point at the key it read last (a
    // duplicate field), or at the `{` once the object has ended (a missing
    // field).
    fn visit_object<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        let start = self.read.mark();
        self.enter()?;
        self.discard();
        let mut key = R::Key::default();
        let value = visitor.visit_map(MapAccess {
            de: &mut *self,
            first: true,
            key: &mut key,
        });
        self.leave();
        let value = match value {
            Ok(value) => value,
            Err(err) => {
                // The path inside a buffered object leads from its `{`; the
                // position is its last key's.
                let at = self.read.key_mark(&key).unwrap_or(start);
                let err = self.path_inside(err, start);
                return Err(self.position_error(err, || self.read.mark_position(at)));
            }
        };
        // Also when the visitor stopped before the end.
        self.read.forget_key(&mut key);
        self.end_map()?;
        Ok(value)
    }

    // Builds the "invalid type" error for the value at the current position,
    // naming what the input really holds, positioned at its start.
    #[cold]
    fn peek_invalid_type(&mut self, exp: &dyn Expected) -> Error {
        let mark = self.read.mark();
        let err = match self.peek_invalid_type_inner(exp) {
            Ok(err) => err,
            Err(err) => return err,
        };
        let position = self.read.mark_position(mark);
        err.fix_position(|| (position.line, position.column))
    }

    fn peek_invalid_type_inner(&mut self, exp: &dyn Expected) -> Result<Error> {
        Ok(match self.peek()? {
            Some(b'n') => {
                self.parse_ident(b"null")?;
                Error::invalid_type(Unexpected::Unit, exp)
            }
            Some(b't') => {
                self.parse_ident(b"true")?;
                Error::invalid_type(Unexpected::Bool(true), exp)
            }
            Some(b'f') => {
                self.parse_ident(b"false")?;
                Error::invalid_type(Unexpected::Bool(false), exp)
            }
            Some(b'-' | b'0'..=b'9') => match self.parse_number()? {
                ParserNumber::U64(v) => Error::invalid_type(Unexpected::Unsigned(v), exp),
                ParserNumber::I64(v) => Error::invalid_type(Unexpected::Signed(v), exp),
                ParserNumber::F64(v) => Error::invalid_type(Unexpected::Float(v), exp),
                ParserNumber::NegativeZero => Error::invalid_type(Unexpected::Float(-0.0), exp),
            },
            Some(b'"') => match self.parse_str()? {
                Reference::Borrowed(s) => Error::invalid_type(Unexpected::Str(s), exp),
                Reference::Copied(s) => Error::invalid_type(Unexpected::Str(s), exp),
            },
            Some(b'[') => Error::invalid_type(Unexpected::Seq, exp),
            Some(b'{') => Error::invalid_type(Unexpected::Map, exp),
            Some(_) => self.error(ErrorCode::ExpectedSomeValue),
            None => self.error(ErrorCode::EofWhileParsingValue),
        })
    }

    // Skips one value, checking its syntax, without building anything: in
    // place when the reader holds the input, step by step otherwise.
    #[inline]
    fn ignore_value(&mut self) -> Result<()> {
        if let Some(result) = self.read.skip_value(self.nesting_left()) {
            return result;
        }
        self.ignore_value_stepwise()
    }

    /// How many more levels of nesting may open, plus one: `enter` fails
    /// when that many have.
    #[inline]
    fn nesting_left(&self) -> usize {
        #[cfg(feature = "unbounded_depth")]
        if self.unbounded {
            return usize::MAX;
        }
        usize::from(self.remaining_depth)
    }

    fn ignore_value_stepwise(&mut self) -> Result<()> {
        match self.parse_whitespace()? {
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(b'n') => self.parse_ident(b"null"),
            Some(b't') => self.parse_ident(b"true"),
            Some(b'f') => self.parse_ident(b"false"),
            Some(b'-' | b'0'..=b'9') => self.scan_number().map(|_| ()),
            Some(b'"') => {
                self.discard();
                self.read.ignore_str(&mut self.scratch)
            }
            Some(b'[') => {
                self.enter()?;
                self.discard();
                match self.parse_whitespace()? {
                    Some(b']') => {
                        self.discard();
                        self.leave();
                        return Ok(());
                    }
                    None => return Err(self.error(ErrorCode::EofWhileParsingList)),
                    Some(_) => {}
                }
                loop {
                    self.ignore_value_stepwise()?;
                    match self.parse_whitespace()? {
                        Some(b',') => {
                            self.discard();
                            if self.parse_whitespace()? == Some(b']') {
                                return Err(self.error(ErrorCode::TrailingComma));
                            }
                        }
                        Some(b']') => {
                            self.discard();
                            break;
                        }
                        None => return Err(self.error(ErrorCode::EofWhileParsingList)),
                        Some(_) => return Err(self.error(ErrorCode::ExpectedListCommaOrEnd)),
                    }
                }
                self.leave();
                Ok(())
            }
            Some(b'{') => {
                self.enter()?;
                self.discard();
                match self.parse_whitespace()? {
                    Some(b'}') => {
                        self.discard();
                        self.leave();
                        return Ok(());
                    }
                    None => return Err(self.error(ErrorCode::EofWhileParsingObject)),
                    Some(_) => {}
                }
                loop {
                    match self.parse_whitespace()? {
                        Some(b'"') => {}
                        None => return Err(self.error(ErrorCode::EofWhileParsingObject)),
                        Some(_) => return Err(self.error(ErrorCode::KeyMustBeAString)),
                    }
                    self.discard();
                    self.read.ignore_str(&mut self.scratch)?;
                    self.parse_object_colon()?;
                    self.ignore_value_stepwise()?;
                    match self.parse_whitespace()? {
                        Some(b',') => {
                            self.discard();
                            if self.parse_whitespace()? == Some(b'}') {
                                return Err(self.error(ErrorCode::TrailingComma));
                            }
                        }
                        Some(b'}') => {
                            self.discard();
                            break;
                        }
                        None => return Err(self.error(ErrorCode::EofWhileParsingObject)),
                        Some(_) => return Err(self.error(ErrorCode::ExpectedObjectCommaOrEnd)),
                    }
                }
                self.leave();
                Ok(())
            }
            Some(_) => Err(self.error(ErrorCode::ExpectedSomeValue)),
        }
    }

    #[inline]
    fn deserialize_integer<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                let start = self.read.mark();
                let result = match self.parse_number()? {
                    ParserNumber::U64(v) => visitor.visit_u64(v),
                    ParserNumber::I64(v) => visitor.visit_i64(v),
                    ParserNumber::F64(v) => visitor.visit_f64(v),
                    ParserNumber::NegativeZero => visitor.visit_i64(0),
                };
                result.map_err(|e| self.fix_position_at(e, start))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    /// Hands the text of the next value to `visitor`, checked but unparsed.
    #[cfg(feature = "raw_value")]
    fn deserialize_raw_value<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.parse_whitespace()?;
        let start = self.read.mark();
        self.read.begin_raw_buffering();
        self.ignore_value()?;
        self.read
            .end_raw_buffering(visitor)
            .map_err(|e| self.fix_position_at(e, start))
    }

    fn deserialize_wide_integer<V: Visitor<'de>>(
        &mut self,
        signed: bool,
        visitor: V,
    ) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                let decimal = self.scan_number()?;
                let start = decimal.mark;
                let result = if decimal.is_float {
                    visitor.visit_f64(self.decimal_to::<f64>(&decimal)?)
                } else {
                    let magnitude = if decimal.spilled {
                        self.scratch.iter().try_fold(0u128, |value, &digit| {
                            value
                                .checked_mul(10)
                                .and_then(|v| v.checked_add(u128::from(digit - b'0')))
                        })
                    } else {
                        Some(u128::from(decimal.mantissa))
                    };
                    let out_of_range = || self.error_at(ErrorCode::NumberOutOfRange, decimal.mark);
                    let magnitude = magnitude.ok_or_else(out_of_range)?;
                    if signed || decimal.negative {
                        let value = if decimal.negative {
                            0i128.checked_sub_unsigned(magnitude)
                        } else {
                            i128::try_from(magnitude).ok()
                        };
                        visitor.visit_i128(value.ok_or_else(out_of_range)?)
                    } else {
                        visitor.visit_u128(magnitude)
                    }
                };
                result.map_err(|e| self.fix_position_at(e, start))
            }
            _ => self.deserialize_any(visitor),
        }
    }
}

/// Scans a valid number of at most 19 significant digits at the start of
/// `bytes` in place, giving it and its length; `None` for anything else
/// (longer numbers, syntax errors), which the general scanner then handles.
#[inline]
fn scan_plain_number(bytes: &[u8], mark: Mark) -> Option<(Decimal, usize)> {
    let negative = bytes.first() == Some(&b'-');
    let mut index = usize::from(negative);
    let mut mantissa: u64 = 0;
    let digits_start = index;
    match *bytes.get(index)? {
        b'0' => {
            index += 1;
            if bytes.get(index).is_some_and(u8::is_ascii_digit) {
                return None;
            }
        }
        b'1'..=b'9' => index = scan_digit_run(bytes, index, &mut mantissa),
        _ => return None,
    }
    let mut count = index - digits_start;
    let mut exp10: i64 = 0;
    let mut is_float = false;
    if bytes.get(index) == Some(&b'.') {
        is_float = true;
        let fraction_start = index + 1;
        index = scan_digit_run(bytes, fraction_start, &mut mantissa);
        let fraction = index - fraction_start;
        if fraction == 0 {
            return None;
        }
        count += fraction;
        exp10 = -(fraction as i64);
    }
    // Past 19 digits the mantissa may have wrapped; leading zeros count too,
    // which only sends a few short numbers the long way.
    if count > 19 {
        return None;
    }
    if let Some(b'e' | b'E') = bytes.get(index) {
        is_float = true;
        index += 1;
        let negative_exponent = match bytes.get(index) {
            Some(b'-') => {
                index += 1;
                true
            }
            Some(b'+') => {
                index += 1;
                false
            }
            _ => false,
        };
        let exponent_start = index;
        let mut exponent: i64 = 0;
        while let Some(&digit) = bytes.get(index) {
            if !digit.is_ascii_digit() || index - exponent_start >= 10 {
                break;
            }
            exponent = exponent * 10 + i64::from(digit - b'0');
            index += 1;
        }
        if index == exponent_start || bytes.get(index).is_some_and(u8::is_ascii_digit) {
            return None;
        }
        exp10 += if negative_exponent {
            -exponent
        } else {
            exponent
        };
    }
    let decimal = Decimal {
        negative,
        mantissa,
        count: count as u32,
        spilled: false,
        exp10,
        is_float,
        mark,
    };
    Some((decimal, index))
}

/// Accumulates the digits from `index` into `mantissa` (wrapping past 19),
/// eight bytes at a time; gives the index after them.
#[inline]
fn scan_digit_run(bytes: &[u8], mut index: usize, mantissa: &mut u64) -> usize {
    const POW10: [u64; 8] = [1, 10, 100, 1_000, 10_000, 100_000, 1_000_000, 10_000_000];
    let mut value = *mantissa;
    while let Some(chunk) = bytes.get(index..index + 8) {
        let chunk = u64::from_le_bytes(chunk.try_into().unwrap_or([0; 8]));
        let others = non_digits(chunk);
        if others == 0 {
            value = value
                .wrapping_mul(100_000_000)
                .wrapping_add(eight_digits(chunk));
            index += 8;
            continue;
        }
        // The digits before the first other byte, moved to the top of a
        // chunk padded with leading '0's.
        let count = (others.trailing_zeros() / 8) as usize;
        if count > 0 {
            let padded = (chunk << (64 - 8 * count)) | (0x3030_3030_3030_3030 >> (8 * count));
            value = value
                .wrapping_mul(POW10[count])
                .wrapping_add(eight_digits(padded));
        }
        *mantissa = value;
        return index + count;
    }
    while let Some(&digit) = bytes.get(index) {
        if !digit.is_ascii_digit() {
            break;
        }
        value = value.wrapping_mul(10).wrapping_add(u64::from(digit - b'0'));
        index += 1;
    }
    *mantissa = value;
    index
}

/// Marks (with a non-zero byte) each byte of a little-endian chunk that is
/// not an ASCII digit; bytes after the first such one may be marked wrongly.
#[inline]
fn non_digits(chunk: u64) -> u64 {
    // The high bit of a byte is set by adding 0x46 from ':' (0x3a) up, by
    // subtracting 0x30 below '0', and by one or the other above 0x7f. The
    // digits before the first other byte carry and borrow nothing, so that
    // byte is marked exactly.
    (chunk.wrapping_add(0x4646_4646_4646_4646) | chunk.wrapping_sub(0x3030_3030_3030_3030))
        & 0x8080_8080_8080_8080
}

/// Whether all eight bytes of a little-endian chunk are ASCII digits.
#[inline]
fn are_eight_digits(chunk: u64) -> bool {
    non_digits(chunk) == 0
}

/// The value of eight ASCII digits, the first in the lowest byte.
#[inline]
fn eight_digits(chunk: u64) -> u64 {
    let digits = chunk - 0x3030_3030_3030_3030;
    // Pairs: each 16-bit lane holds 10 * first + second.
    let pairs = digits * 10 + (digits >> 8);
    let low = pairs & 0x0000_00ff_0000_00ff;
    let high = (pairs >> 16) & 0x0000_00ff_0000_00ff;
    // 1_000_000 * p0 + 10_000 * p1 + 100 * p2 + p3, gathered in the top half.
    (low.wrapping_mul(100 + (1_000_000 << 32)) + high.wrapping_mul(1 + (10_000 << 32))) >> 32
}

impl<'de, R: Read<'de>> de::Deserializer<'de> for &mut Deserializer<R> {
    type Error = Error;

    #[inline]
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let peek = self.parse_whitespace()?;
        let start = self.read.mark();
        let result = match peek {
            None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(b'n') => {
                self.parse_ident(b"null")?;
                visitor.visit_unit()
            }
            Some(b't') => {
                self.parse_ident(b"true")?;
                visitor.visit_bool(true)
            }
            Some(b'f') => {
                self.parse_ident(b"false")?;
                visitor.visit_bool(false)
            }
            Some(b'-' | b'0'..=b'9') => self.visit_number(visitor),
            Some(b'"') => match self.parse_str()? {
                Reference::Borrowed(s) => visitor.visit_borrowed_str(s),
                Reference::Copied(s) => visitor.visit_str(s),
            },
            Some(b'[') => return self.visit_array(visitor),
            Some(b'{') => return self.visit_object(visitor),
            Some(_) => return Err(self.error(ErrorCode::ExpectedSomeValue)),
        };
        result.map_err(|e| self.fix_position_at(e, start))
    }

    fn deserialize_bool<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let peek = self.parse_whitespace()?;
        let start = self.read.mark();
        let result = match peek {
            Some(b't') => {
                self.parse_ident(b"true")?;
                visitor.visit_bool(true)
            }
            Some(b'f') => {
                self.parse_ident(b"false")?;
                visitor.visit_bool(false)
            }
            _ => return self.deserialize_any(visitor),
        };
        result.map_err(|e| self.fix_position_at(e, start))
    }

    fn deserialize_i8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_i16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_i32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_i64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_u8<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_u16<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_u32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_u64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_integer(visitor)
    }
    fn deserialize_i128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_wide_integer(true, visitor)
    }
    fn deserialize_u128<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_wide_integer(false, visitor)
    }

    // Read directly as f32 so that the value is rounded once, correctly.
    fn deserialize_f32<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                let decimal = self.scan_number()?;
                let start = decimal.mark;
                let result = if !decimal.is_float && !decimal.spilled {
                    match self.number_of(&decimal)? {
                        ParserNumber::U64(v) => visitor.visit_u64(v),
                        ParserNumber::I64(v) => visitor.visit_i64(v),
                        ParserNumber::F64(v) => visitor.visit_f64(v),
                        ParserNumber::NegativeZero => visitor.visit_f32(-0.0),
                    }
                } else {
                    visitor.visit_f32(self.decimal_to::<f32>(&decimal)?)
                };
                result.map_err(|e| self.fix_position_at(e, start))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    #[inline]
    fn deserialize_f64<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'-' | b'0'..=b'9') => {
                let start = self.read.mark();
                let result = match self.parse_number()? {
                    ParserNumber::U64(v) => visitor.visit_u64(v),
                    ParserNumber::I64(v) => visitor.visit_i64(v),
                    ParserNumber::F64(v) => visitor.visit_f64(v),
                    ParserNumber::NegativeZero => visitor.visit_f64(-0.0),
                };
                result.map_err(|e| self.fix_position_at(e, start))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    #[inline]
    fn deserialize_str<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'"') => {
                let start = self.read.mark();
                let result = match self.parse_str()? {
                    Reference::Borrowed(s) => visitor.visit_borrowed_str(s),
                    Reference::Copied(s) => visitor.visit_str(s),
                };
                result.map_err(|e| self.fix_position_at(e, start))
            }
            _ => self.deserialize_any(visitor),
        }
    }

    #[inline]
    fn deserialize_string<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_str(visitor)
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'n') => {
                self.parse_ident(b"null")?;
                visitor.visit_none()
            }
            _ => visitor.visit_some(self),
        }
    }

    fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'n') => {
                self.parse_ident(b"null")?;
                visitor.visit_unit()
            }
            Some(_) => Err(self.peek_invalid_type(&visitor)),
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
        }
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        self.deserialize_unit(visitor)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        #[cfg(feature = "raw_value")]
        if name == crate::raw::TOKEN {
            return self.deserialize_raw_value(visitor);
        }
        let _ = name;
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_seq<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'[') => self.visit_array(visitor),
            Some(_) => Err(self.peek_invalid_type(&visitor)),
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
        }
    }

    fn deserialize_tuple<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        self.deserialize_seq(visitor)
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value> {
        self.deserialize_seq(visitor)
    }

    fn deserialize_map<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'{') => self.visit_object(visitor),
            Some(_) => Err(self.peek_invalid_type(&visitor)),
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
        }
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        match self.parse_whitespace()? {
            Some(b'{') => self.visit_object(visitor),
            Some(b'[') => self.visit_array(visitor),
            Some(_) => Err(self.peek_invalid_type(&visitor)),
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
        }
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        let peek = self.parse_whitespace()?;
        let start = self.read.mark();
        match peek {
            Some(b'"') => visitor
                .visit_enum(UnitVariantAccess { de: &mut *self })
                .map_err(|e| self.fix_position_at(e, start)),
            Some(b'{') => {
                self.enter()?;
                self.discard();
                let value = visitor.visit_enum(VariantAccess {
                    de: &mut *self,
                    key: Default::default(),
                });
                self.leave();
                let value = value.map_err(|e| self.fix_position_at(e, start))?;
                match self.parse_whitespace()? {
                    Some(b'}') => {
                        self.discard();
                        Ok(value)
                    }
                    Some(_) => Err(self.error(ErrorCode::ExpectedObjectEnd)),
                    None => Err(self.error(ErrorCode::EofWhileParsingObject)),
                }
            }
            Some(_) => Err(self.peek_invalid_type(&visitor)),
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
        }
    }

    #[inline]
    fn deserialize_identifier<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.deserialize_str(visitor)
    }

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.ignore_value()?;
        visitor.visit_unit()
    }

    /// Where the next value starts (the reader's mark of the next byte): the
    /// whitespace before it was skipped wherever a value is handed on. Errors
    /// raised once a buffered value is read come back with it, and are
    /// positioned by it on their way out.
    #[inline]
    fn wexel_private_mark(&self) -> Option<u64> {
        Some(self.read.content_mark())
    }

    wexel::forward_to_deserialize_any! {
        char bytes byte_buf
    }
}

struct SeqAccess<'a, R> {
    de: &'a mut Deserializer<R>,
    /// The index of the next element.
    index: usize,
}

impl<'de, R: Read<'de>> de::SeqAccess<'de> for SeqAccess<'_, R> {
    type Error = Error;

    #[inline(always)]
    fn next_element_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>> {
        let peek = match self.de.parse_whitespace()? {
            Some(b) => b,
            None => return Err(self.de.error(ErrorCode::EofWhileParsingList)),
        };
        if self.index == 0 {
            if peek == b']' {
                return Ok(None);
            }
        } else {
            match peek {
                b']' => return Ok(None),
                b',' => {
                    self.de.discard();
                    match self.de.parse_whitespace()? {
                        Some(b']') => return Err(self.de.error(ErrorCode::TrailingComma)),
                        Some(_) => {}
                        None => return Err(self.de.error(ErrorCode::EofWhileParsingValue)),
                    }
                }
                _ => return Err(self.de.error(ErrorCode::ExpectedListCommaOrEnd)),
            }
        }
        let index = self.index;
        self.index += 1;
        // An error the element's reading left without a position (one raised
        // after its token was read, as from buffered content) points at the
        // element's first character.
        let start = self.de.read.mark();
        match seed.deserialize(&mut *self.de) {
            Ok(value) => Ok(Some(value)),
            Err(err) => Err(self.de.fix_position_at(err, start).within_index(index)),
        }
    }

    // Inlined whole, as without the error's step: one call per element.
    #[inline(always)]
    fn next_element<T: Deserialize<'de>>(&mut self) -> Result<Option<T>> {
        self.next_element_seed(PhantomData)
    }
}

struct MapAccess<'a, 'de, R: Read<'de>> {
    de: &'a mut Deserializer<R>,
    first: bool,
    /// The current key, to name it in an error from its value and to point
    /// at it in an error about it; kept by the object's reader.
    key: &'a mut R::Key,
}

impl<'de, R: Read<'de>> de::MapAccess<'de> for MapAccess<'_, 'de, R> {
    type Error = Error;

    #[inline]
    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>> {
        let peek = match self.de.parse_whitespace()? {
            Some(b) => b,
            None => return Err(self.de.error(ErrorCode::EofWhileParsingObject)),
        };
        let peek = if self.first {
            self.first = false;
            if peek == b'}' {
                return Ok(None);
            }
            peek
        } else {
            match peek {
                b'}' => {
                    self.de.read.forget_key(self.key);
                    return Ok(None);
                }
                b',' => {
                    self.de.discard();
                    match self.de.parse_whitespace()? {
                        Some(b'}') => return Err(self.de.error(ErrorCode::TrailingComma)),
                        Some(b) => b,
                        None => return Err(self.de.error(ErrorCode::EofWhileParsingValue)),
                    }
                }
                _ => return Err(self.de.error(ErrorCode::ExpectedObjectCommaOrEnd)),
            }
        };
        if peek != b'"' {
            return Err(self.de.error(ErrorCode::KeyMustBeAString));
        }
        self.de.read.note_key_start(self.key);
        let key = seed.deserialize(MapKey { de: &mut *self.de })?;
        self.de.read.note_key_text(&mut self.de.scratch, self.key);
        Ok(Some(key))
    }

    #[inline(always)]
    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value> {
        self.de.parse_object_colon()?;
        // As for an element: an error left without a position points at the
        // value's first character, not at its key.
        let start = self.de.read.value_mark()?;
        match seed.deserialize(&mut *self.de) {
            Ok(value) => Ok(value),
            Err(err) => Err(within_key(
                &self.de.read,
                self.key,
                self.de.fix_position_at_value(err, start),
            )),
        }
    }

    // Inlined whole, as without the error's step: one call per value.
    #[inline(always)]
    fn next_value<V: Deserialize<'de>>(&mut self) -> Result<V> {
        self.next_value_seed(PhantomData)
    }
}

/// Adds the step under a noted key to an error from the key's value.
#[cold]
#[inline(never)]
fn within_key<'de, R: Read<'de>>(read: &R, key: &R::Key, err: Error) -> Error {
    err.within_key(&read.key_text(key))
}

/// Deserializes an object key: always a string, read as a number, a
/// boolean or a character when the key type asks for one.
struct MapKey<'a, R> {
    de: &'a mut Deserializer<R>,
}

impl<'de, R: Read<'de>> MapKey<'_, R> {
    #[inline]
    fn visit_key_text<V: Visitor<'de>>(self, visitor: V, kind: KeyKind) -> Result<V::Value> {
        let mark = self.de.read.mark();
        let result = match self.de.parse_str()? {
            Reference::Borrowed(s) => visit_key::<V>(s, Some(s), visitor, kind),
            Reference::Copied(s) => visit_key::<V>(s, None, visitor, kind),
        };
        result.map_err(|e| {
            let position = self.de.read.mark_position(mark);
            e.fix_position(|| (position.line, position.column))
        })
    }
}

#[derive(Clone, Copy)]
enum KeyKind {
    Text,
    Integer,
    Float,
    Bool,
}

/// An unsigned decimal integer of up to 19 digits without a sign or a
/// leading zero: the common shape of integer keys.
#[inline]
fn plain_u64(text: &str) -> Option<u64> {
    let bytes = text.as_bytes();
    if bytes.is_empty() || bytes.len() > 19 || (bytes[0] == b'0' && bytes.len() > 1) {
        return None;
    }
    let mut value = 0u64;
    for &byte in bytes {
        if !byte.is_ascii_digit() {
            return None;
        }
        value = value * 10 + u64::from(byte - b'0');
    }
    Some(value)
}

#[inline]
fn visit_key<'de, V: Visitor<'de>>(
    text: &str,
    borrowed: Option<&'de str>,
    visitor: V,
    kind: KeyKind,
) -> Result<V::Value> {
    match kind {
        KeyKind::Integer => {
            if let Some(v) = plain_u64(text) {
                return visitor.visit_u64(v);
            }
            if let Ok(v) = text.parse::<u64>() {
                return visitor.visit_u64(v);
            }
            if let Ok(v) = text.parse::<i64>() {
                return visitor.visit_i64(v);
            }
            if let Ok(v) = text.parse::<u128>() {
                return visitor.visit_u128(v);
            }
            if let Ok(v) = text.parse::<i128>() {
                return visitor.visit_i128(v);
            }
        }
        KeyKind::Float => {
            if let Ok(v) = text.parse::<f64>() {
                return visitor.visit_f64(v);
            }
        }
        KeyKind::Bool => match text {
            "true" => return visitor.visit_bool(true),
            "false" => return visitor.visit_bool(false),
            _ => {}
        },
        KeyKind::Text => {}
    }
    match borrowed {
        Some(s) => visitor.visit_borrowed_str(s),
        None => visitor.visit_str(text),
    }
}

macro_rules! key_methods {
    ($kind:ident: $($method:ident)*) => {$(
        fn $method<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
            self.visit_key_text(visitor, KeyKind::$kind)
        }
    )*};
}

impl<'de, R: Read<'de>> de::Deserializer<'de> for MapKey<'_, R> {
    type Error = Error;

    #[inline]
    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_key_text(visitor, KeyKind::Text)
    }

    key_methods!(Integer: deserialize_i8 deserialize_i16 deserialize_i32 deserialize_i64
        deserialize_i128 deserialize_u8 deserialize_u16 deserialize_u32 deserialize_u64
        deserialize_u128);
    key_methods!(Float: deserialize_f32 deserialize_f64);
    key_methods!(Bool: deserialize_bool);

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        visitor.visit_some(self)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        _name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_enum(UnitVariantAccess { de: self.de })
    }

    #[inline]
    fn deserialize_identifier<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.visit_key_text(visitor, KeyKind::Text)
    }

    wexel::forward_to_deserialize_any! {
        char str string bytes byte_buf unit unit_struct seq tuple tuple_struct map
        struct ignored_any
    }
}

/// An enum written as `"Name"`.
struct UnitVariantAccess<'a, R> {
    de: &'a mut Deserializer<R>,
}

impl<'de, R: Read<'de>> de::EnumAccess<'de> for UnitVariantAccess<'_, R> {
    type Error = Error;
    type Variant = Self;
    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self)> {
        let variant = seed.deserialize(&mut *self.de)?;
        Ok((variant, self))
    }
}

impl<'de, R: Read<'de>> de::VariantAccess<'de> for UnitVariantAccess<'_, R> {
    type Error = Error;
    fn unit_variant(self) -> Result<()> {
        Ok(())
    }
    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, _seed: T) -> Result<T::Value> {
        Err(Error::invalid_type(
            Unexpected::UnitVariant,
            &"newtype variant",
        ))
    }
    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, _visitor: V) -> Result<V::Value> {
        Err(Error::invalid_type(
            Unexpected::UnitVariant,
            &"tuple variant",
        ))
    }
    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        _visitor: V,
    ) -> Result<V::Value> {
        Err(Error::invalid_type(
            Unexpected::UnitVariant,
            &"struct variant",
        ))
    }
}

/// An enum written as `{"Name": content}`; the opening brace is consumed.
struct VariantAccess<'a, 'de, R: Read<'de>> {
    de: &'a mut Deserializer<R>,
    /// The variant's key, to name it in an error from the content.
    key: R::Key,
}

impl<'de, R: Read<'de>> de::EnumAccess<'de> for VariantAccess<'_, 'de, R> {
    type Error = Error;
    type Variant = Self;
    fn variant_seed<V: DeserializeSeed<'de>>(mut self, seed: V) -> Result<(V::Value, Self)> {
        match self.de.parse_whitespace()? {
            Some(b'"') => {}
            Some(_) => return Err(self.de.error(ErrorCode::KeyMustBeAString)),
            None => return Err(self.de.error(ErrorCode::EofWhileParsingObject)),
        }
        self.de.read.note_key_start(&mut self.key);
        let variant = seed.deserialize(MapKey { de: &mut *self.de })?;
        self.de
            .read
            .note_key_text(&mut self.de.scratch, &mut self.key);
        self.de.parse_object_colon()?;
        Ok((variant, self))
    }
}

impl<'de, R: Read<'de>> VariantAccess<'_, 'de, R> {
    /// Names the variant in an error from its content, and forgets it.
    fn content<T>(mut self, result: Result<T>) -> Result<T> {
        let result = match result {
            Ok(value) => Ok(value),
            Err(err) => Err(within_key(&self.de.read, &self.key, err)),
        };
        self.de.read.forget_key(&mut self.key);
        result
    }
}

impl<'de, R: Read<'de>> de::VariantAccess<'de> for VariantAccess<'_, 'de, R> {
    type Error = Error;
    fn unit_variant(self) -> Result<()> {
        let result = <()>::deserialize(&mut *self.de);
        self.content(result)
    }
    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value> {
        let result = seed.deserialize(&mut *self.de);
        self.content(result)
    }
    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        let result = self.de.deserialize_seq(visitor);
        self.content(result)
    }
    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        let result = self.de.deserialize_struct("", fields, visitor);
        self.content(result)
    }
}

fn from_trait<'de, R: Read<'de>, T: Deserialize<'de>>(read: R) -> Result<T> {
    let mut de = Deserializer::new(read);
    // An error left without a position points at the value's first
    // character; with no value, at the end.
    let start = match de.parse_whitespace()? {
        Some(_) => Some(de.read.mark()),
        None => None,
    };
    let value = T::deserialize(&mut de).map_err(|e| match start {
        Some(start) => de.fix_position_at(e, start),
        None => de.fix_position(e),
    })?;
    de.end()?;
    Ok(value)
}

/// Deserializes a `T` from JSON text; `&str` fields may borrow from it.
///
/// ```
/// let v: Vec<u16> = wexel_json::from_str("[1, 2, 3]").unwrap();
/// assert_eq!(v, [1, 2, 3]);
/// ```
pub fn from_str<'a, T: Deserialize<'a>>(text: &'a str) -> Result<T> {
    from_trait(StrRead::new(text))
}

/// Deserializes a `T` from JSON bytes; `&str` fields may borrow from them.
///
/// ```
/// let v: (bool, &str) = wexel_json::from_slice(br#"[true, "x"]"#).unwrap();
/// assert_eq!(v, (true, "x"));
/// ```
pub fn from_slice<'a, T: Deserialize<'a>>(bytes: &'a [u8]) -> Result<T> {
    from_trait(SliceRead::new(bytes))
}

/// Deserializes a `T` from a reader, read a buffer at a time as the parser
/// needs input (the reader is read to its end, for the check that only
/// whitespace follows the value). Strings are always copied, so `T` cannot
/// borrow from the input.
///
/// ```
/// let v: Vec<u8> = wexel_json::from_reader(&b"[1, 2]"[..]).unwrap();
/// assert_eq!(v, [1, 2]);
///
/// let err = wexel_json::from_reader::<_, Vec<u8>>(&b"[1,\n 2"[..]).unwrap_err();
/// assert!(err.is_eof());
/// assert_eq!((err.line(), err.column()), (2, 2));
/// ```
pub fn from_reader<R: io::Read, T: de::DeserializeOwned>(reader: R) -> Result<T> {
    from_trait(IoRead::new(reader))
}

/// The values of an input one after the other, each read as a `T`; made by
/// [`Deserializer::into_iter`].
///
/// After an error the stream ends. When the error is the end of the input
/// in the middle of a value ([`Error::is_eof`]), the input from
/// [`byte_offset`](StreamDeserializer::byte_offset) on can be read again
/// once more of it has arrived.
///
/// ```
/// use wexel_json::Deserializer;
///
/// let mut stream = Deserializer::from_str("[1] [2").into_iter::<Vec<u8>>();
/// assert_eq!(stream.next().unwrap().unwrap(), [1]);
/// let err = stream.next().unwrap().unwrap_err();
/// assert!(err.is_eof());
/// assert_eq!(stream.byte_offset(), 3);
/// assert!(stream.next().is_none());
/// ```
pub struct StreamDeserializer<'de, R, T> {
    de: Deserializer<R>,
    offset: usize,
    failed: bool,
    output: PhantomData<T>,
    lifetime: PhantomData<&'de ()>,
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> StreamDeserializer<'de, R, T> {
    /// A stream of the values of `read`; the same as
    /// `Deserializer::new(read).into_iter()`.
    ///
    /// ```
    /// use wexel_json::de::{StrRead, StreamDeserializer};
    ///
    /// let stream = StreamDeserializer::<_, bool>::new(StrRead::new("true false"));
    /// assert_eq!(stream.map(Result::unwrap).collect::<Vec<_>>(), [true, false]);
    /// ```
    pub fn new(read: R) -> Self {
        Deserializer::new(read).into_iter()
    }

    /// How many bytes of the input were consumed by the values read so far
    /// (the whitespace after the last one not included).
    ///
    /// ```
    /// let mut stream = wexel_json::Deserializer::from_str("12  [3]").into_iter::<wexel::de::IgnoredAny>();
    /// assert_eq!(stream.byte_offset(), 0);
    /// stream.next();
    /// assert_eq!(stream.byte_offset(), 2);
    /// stream.next();
    /// assert_eq!(stream.byte_offset(), 7);
    /// ```
    pub fn byte_offset(&self) -> usize {
        self.offset
    }

    fn next_value(&mut self) -> Result<Option<T>> {
        let first = match self.de.parse_whitespace()? {
            None => return Ok(None),
            Some(byte) => byte,
        };
        let start = self.de.read.mark();
        let value = T::deserialize(&mut self.de).map_err(|e| self.de.fix_position_at(e, start))?;
        // A number or a literal must not run into the next value.
        if !matches!(first, b'[' | b'{' | b'"') {
            match self.de.peek()? {
                None | Some(b' ' | b'\n' | b'\t' | b'\r' | b'[' | b'{' | b'"') => {}
                Some(_) => return Err(self.de.error(ErrorCode::TrailingCharacters)),
            }
        }
        self.offset = self.de.read.byte_offset();
        Ok(Some(value))
    }
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> Iterator for StreamDeserializer<'de, R, T> {
    type Item = Result<T>;

    fn next(&mut self) -> Option<Result<T>> {
        if self.failed {
            return None;
        }
        match self.next_value() {
            Ok(value) => value.map(Ok),
            Err(err) => {
                self.failed = true;
                Some(Err(err))
            }
        }
    }
}

impl<'de, R: Read<'de>, T: Deserialize<'de>> std::iter::FusedIterator
    for StreamDeserializer<'de, R, T>
{
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn eight_digits_at_a_time() {
        // Bytes around the digits in ASCII, and above it, must not pass.
        let near = [
            b'/', b':', b'.', b'e', b'-', b'+', b' ', 0x00, 0x80, 0xb0, 0xff, 0xf9,
        ];
        let mut chunks: Vec<[u8; 8]> = vec![*b"00000000", *b"99999999", *b"12345678", *b"09870654"];
        for position in 0..8 {
            for &byte in &near {
                let mut chunk = *b"31415926";
                chunk[position] = byte;
                chunks.push(chunk);
            }
        }
        for chunk in chunks {
            let value = u64::from_le_bytes(chunk);
            let digits = chunk.iter().all(u8::is_ascii_digit);
            assert_eq!(are_eight_digits(value), digits, "{:?}", chunk);
            if digits {
                let expected: u64 = std::str::from_utf8(&chunk).unwrap().parse().unwrap();
                assert_eq!(eight_digits(value), expected);
            }
        }
    }

    #[test]
    fn the_first_other_byte_is_marked_exactly() {
        for position in 0..8 {
            for other in (0..=255u8).filter(|b| !b.is_ascii_digit()) {
                for after in [b'0', b'9', other, 0x00, 0xff, b'/', b':'] {
                    let mut chunk = *b"70914263";
                    chunk[position] = other;
                    for byte in &mut chunk[position + 1..] {
                        *byte = after;
                    }
                    let marks = non_digits(u64::from_le_bytes(chunk));
                    assert_eq!(marks.trailing_zeros() / 8, position as u32, "{chunk:?}");
                }
            }
        }
        assert_eq!(non_digits(u64::from_le_bytes(*b"70914263")), 0);
    }

    #[test]
    fn digit_runs_of_any_length_and_alignment() {
        for length in 0..30usize {
            for tail in ["", "]", ".5", "e", ",1", "\u{ff}"] {
                let digits: String = (0..length)
                    .map(|i| char::from(b'0' + (i * 7 % 10) as u8))
                    .collect();
                let text = format!("{digits}{tail}");
                let mut mantissa = 3;
                let end = scan_digit_run(text.as_bytes(), 0, &mut mantissa);
                assert_eq!(end, length, "{text}");
                let expected = format!("3{digits}").parse::<u128>().unwrap() as u64;
                if length <= 18 {
                    assert_eq!(mantissa, expected, "{text}");
                }
            }
        }
    }

    /// Skips the value in `input` with the in-place scan and step by step,
    /// over the same reader; gives what each gave (the error, or where it
    /// stopped).
    fn both_skips(input: &[u8], unbounded: bool) -> [std::result::Result<usize, String>; 2] {
        let run = |in_place: bool| {
            let mut de = Deserializer::from_slice(input);
            #[cfg(feature = "unbounded_depth")]
            if unbounded {
                de.disable_recursion_limit();
            }
            let _ = unbounded;
            let result = if in_place {
                de.ignore_value()
            } else {
                de.ignore_value_stepwise()
            };
            result
                .map(|()| de.read.byte_offset())
                .map_err(|e| e.to_string())
        };
        [run(true), run(false)]
    }

    /// A random document of the grammar's pieces, `depth` levels at most.
    fn random_value(rng: &mut crate::number::test_rng::Rng, depth: u32, out: &mut Vec<u8>) {
        const SCALARS: &[&str] = &[
            "null",
            "true",
            "false",
            "0",
            "-0",
            "7",
            "-12.5e-3",
            "1E+400",
            "0.000123",
            "123456789012345678901234567890",
            "-9.87654321e99",
            "\"\"",
            "\"plain text\"",
            "\"esc\\\"aped\\\\ \\/ \\b\\f\\n\\r\\t\"",
            "\"\\u00e9\\uD83D\\uDE00\"",
            "\"\u{e9}t\u{e9} \u{1f600}\"",
            "\"a longer string, of more than sixteen bytes\"",
        ];
        const SPACE: &[&str] = &["", "", "", " ", "\n", "  \t", "\r\n    "];
        let pick = |rng: &mut crate::number::test_rng::Rng, list: &[&'static str]| {
            list[(rng.next() % list.len() as u64) as usize]
        };
        out.extend_from_slice(pick(rng, SPACE).as_bytes());
        match rng.next() % 4 {
            0 if depth > 0 => {
                out.push(b'[');
                for i in 0..rng.next() % 4 {
                    if i > 0 {
                        out.push(b',');
                    }
                    random_value(rng, depth - 1, out);
                }
                out.extend_from_slice(pick(rng, SPACE).as_bytes());
                out.push(b']');
            }
            1 if depth > 0 => {
                out.push(b'{');
                for i in 0..rng.next() % 4 {
                    if i > 0 {
                        out.push(b',');
                    }
                    out.extend_from_slice(pick(rng, SPACE).as_bytes());
                    out.extend_from_slice(
                        pick(rng, &["\"k\"", "\"key \\n\"", "\"\u{e9}\""]).as_bytes(),
                    );
                    out.extend_from_slice(pick(rng, SPACE).as_bytes());
                    out.push(b':');
                    random_value(rng, depth - 1, out);
                }
                out.extend_from_slice(pick(rng, SPACE).as_bytes());
                out.push(b'}');
            }
            _ => out.extend_from_slice(pick(rng, SCALARS).as_bytes()),
        }
        out.extend_from_slice(pick(rng, SPACE).as_bytes());
    }

    #[test]
    fn skipping_in_place_matches_skipping_step_by_step() {
        let mut rng = crate::number::test_rng::Rng(0x5eed_0f5c_1f70_9e37);
        // Bytes that matter to the grammar, and some that do not belong.
        const NOISE: &[u8] = b"[]{}\",:\\ \n\t0123456789-+.eEnultrfasx\x00\x1f\x7f\xc3\xa9\xff";
        for round in 0..4000 {
            let mut doc = Vec::new();
            random_value(&mut rng, 1 + (round % 6) as u32, &mut doc);
            let [in_place, stepwise] = both_skips(&doc, false);
            assert_eq!(in_place, stepwise, "{:?}", String::from_utf8_lossy(&doc));
            // Damaged copies: bytes replaced, removed, inserted, or the end cut off.
            for _ in 0..8 {
                let mut bad = doc.clone();
                for _ in 0..1 + rng.next() % 3 {
                    let at = (rng.next() % (bad.len() as u64 + 1)) as usize;
                    let byte = NOISE[(rng.next() % NOISE.len() as u64) as usize];
                    match rng.next() % 4 {
                        0 if at < bad.len() => bad[at] = byte,
                        1 if at < bad.len() => {
                            bad.remove(at);
                        }
                        2 => bad.truncate(at),
                        _ => bad.insert(at, byte),
                    }
                }
                let [in_place, stepwise] = both_skips(&bad, false);
                assert_eq!(in_place, stepwise, "{:?}", String::from_utf8_lossy(&bad));
            }
        }
    }

    #[test]
    fn skipping_in_place_keeps_the_nesting_limit() {
        for depth in [1, 2, 63, 64, 65, 126, 127, 128, 129, 200, 1000] {
            for (open, close) in [("[", "]"), ("{\"a\":", "}"), ("[{\"k\":", "}]")] {
                for inner in ["1", "[]", "{}", "[1,]", "x"] {
                    let doc = format!("{}{inner}{}", open.repeat(depth), close.repeat(depth));
                    for unbounded in [false, cfg!(feature = "unbounded_depth")] {
                        let [in_place, stepwise] = both_skips(doc.as_bytes(), unbounded);
                        assert_eq!(in_place, stepwise, "{doc}");
                    }
                }
            }
        }
    }
}
