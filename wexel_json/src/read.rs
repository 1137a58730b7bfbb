//! Where the deserializer's input comes from.
//!
//! [`Read`] is implemented for byte slices ([`SliceRead`]) and text
//! ([`StrRead`]), which lend strings without escapes straight from the input
//! for `'de`, and for any `std::io::Read` ([`IoRead`]), which is read a
//! buffer at a time as the parser needs it, so that a stream of values can
//! be read as it arrives. The trait is sealed: its methods are the parser's
//! own steps and may change.

use std::io;

use crate::error::{Error, ErrorCode, Result};

/// A source of JSON input for [`Deserializer`](crate::Deserializer).
///
/// Implemented by [`SliceRead`], [`StrRead`] and [`IoRead`]; it cannot be
/// implemented outside this crate.
///
/// ```
/// use wexel_json::de::{Deserializer, SliceRead};
///
/// let mut de = Deserializer::new(SliceRead::new(b"[1, 2]"));
/// let v: Vec<u8> = wexel::Deserialize::deserialize(&mut de).unwrap();
/// de.end().unwrap();
/// assert_eq!(v, [1, 2]);
/// ```
pub trait Read<'de>: private::Sealed {
    #[doc(hidden)]
    fn peek(&mut self) -> Result<Option<u8>>;

    /// Consumes the byte that `peek` returned.
    #[doc(hidden)]
    fn discard(&mut self);

    #[doc(hidden)]
    fn next(&mut self) -> Result<Option<u8>> {
        let byte = self.peek()?;
        if byte.is_some() {
            self.discard();
        }
        Ok(byte)
    }

    /// The rest of the input, when it is all in memory: the fast paths
    /// scan it in place.
    #[doc(hidden)]
    #[inline]
    fn rest(&self) -> Option<&'de [u8]> {
        None
    }

    /// The input read ahead of the parser but not consumed yet; the fast
    /// paths scan it in place when what they look for ends inside it.
    #[doc(hidden)]
    #[inline]
    fn buffered(&self) -> &[u8] {
        &[]
    }

    /// The next eight bytes as a little-endian integer, when the input
    /// holds them already; a fast path for runs of digits.
    #[doc(hidden)]
    #[inline]
    fn peek_eight(&mut self) -> Option<u64> {
        None
    }

    /// Consumes `count` bytes that `peek_eight` returned.
    #[doc(hidden)]
    #[inline]
    fn discard_many(&mut self, count: usize) {
        for _ in 0..count {
            self.discard();
        }
    }

    /// Skips the next value (after any whitespace) where it lies in the
    /// input, checking it exactly as the parser's stepwise reading does (the
    /// same errors at the same places) but decoding nothing; containers may
    /// nest `nesting_left - 1` deep. `None` from readers that do not hold
    /// the whole input, for which the parser skips step by step.
    #[doc(hidden)]
    #[inline]
    fn skip_value(&mut self, nesting_left: usize) -> Option<Result<()>> {
        let _ = nesting_left;
        None
    }

    /// Skips whitespace and peeks at the byte after it.
    #[doc(hidden)]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        loop {
            match self.peek()? {
                Some(b' ' | b'\n' | b'\t' | b'\r') => self.discard(),
                other => return Ok(other),
            }
        }
    }

    /// The line and column of the next byte (or of the last one at the end).
    #[doc(hidden)]
    fn position(&self) -> Position;

    /// A cheap note of the current place, for an error reported later.
    #[doc(hidden)]
    fn mark(&self) -> Mark;

    /// The position a mark was taken at.
    #[doc(hidden)]
    fn mark_position(&self, mark: Mark) -> Position;

    /// A note of where the value that follows starts, taken right after an
    /// object's colon, before the whitespace that may come next. Readers
    /// that keep the input skip that whitespace only when asked for the
    /// position ([`value_position`](Read::value_position)), so that the
    /// value's reading skips it once; the others skip it here.
    #[doc(hidden)]
    fn value_mark(&mut self) -> Result<Mark>;

    /// The position of the first character of the value whose
    /// [`value_mark`](Read::value_mark) this is.
    #[doc(hidden)]
    fn value_position(&self, mark: Mark) -> Position;

    /// How many bytes have been consumed.
    #[doc(hidden)]
    fn byte_offset(&self) -> usize;

    /// A mark of the current place as a number, kept with a buffered value
    /// for an error raised when it is read later: cheap to take, and turned
    /// into a position only by [`content_mark_position`](Read::content_mark_position).
    /// It may be taken before the whitespace ahead of the value.
    #[doc(hidden)]
    fn content_mark(&self) -> u64;

    /// The position of the first character of the value whose
    /// [`content_mark`](Read::content_mark) is `mark`.
    #[doc(hidden)]
    fn content_mark_position(&self, mark: u64) -> Position;

    /// For readers that keep the input: the input, and the offsets in it of
    /// the value at `start` and of the value inside it whose
    /// [`content_mark`](Read::content_mark) is `mark`, so that an error
    /// raised once that value was buffered can name its path inside it.
    /// Readers that cannot look back give none.
    #[doc(hidden)]
    fn looking_back(&self, start: Mark, mark: u64) -> Option<(&[u8], usize, usize)> {
        let _ = (start, mark);
        None
    }

    /// What an object keeps of its current key, so that an error can
    /// name the key and point at it: where the key starts, and for readers
    /// that cannot look back a copy of it.
    #[doc(hidden)]
    type Key: Default;

    /// Notes that the key starts at the next byte (its opening quote).
    #[doc(hidden)]
    fn note_key_start(&mut self, key: &mut Self::Key);

    /// Forgets the noted key, at the end of the object.
    #[doc(hidden)]
    fn forget_key(&mut self, key: &mut Self::Key);

    /// Where the noted key starts, if a key is noted.
    #[doc(hidden)]
    fn key_mark(&self, key: &Self::Key) -> Option<Mark>;

    /// Notes the key just read, which `scratch` holds when the reader
    /// copies every string (the reader may take it, leaving another buffer).
    #[doc(hidden)]
    fn note_key_text(&mut self, scratch: &mut Vec<u8>, key: &mut Self::Key);

    /// The text of a noted key, for an error message.
    #[doc(hidden)]
    fn key_text(&self, key: &Self::Key) -> String;

    /// Reads a string whose opening quote has been consumed, through its
    /// closing quote; escaped strings are decoded into `scratch`.
    #[doc(hidden)]
    fn parse_str<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Result<Reference<'de, 's, str>>;

    /// Skips a string whose opening quote has been consumed, checking it;
    /// `scratch` may be used along the way.
    #[doc(hidden)]
    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<()>;

    /// Starts keeping the input from the next byte on, for a raw value.
    #[cfg(feature = "raw_value")]
    #[doc(hidden)]
    fn begin_raw_buffering(&mut self);

    /// Hands the input kept since `begin_raw_buffering` to `visitor`: lent
    /// from the input when it can be, copied otherwise.
    #[cfg(feature = "raw_value")]
    #[doc(hidden)]
    fn end_raw_buffering<V: wexel::de::Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value>;
}

/// A line and column in the input, both from 1 (the column counts bytes).
#[doc(hidden)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Position {
    pub line: usize,
    pub column: usize,
}

/// A remembered place in the input.
#[doc(hidden)]
#[derive(Clone, Copy, Debug)]
pub struct Mark {
    index: usize,
    // Kept by readers that cannot look back: the line of the place and
    // where that line starts.
    line: usize,
    line_start: usize,
}

/// A string read from the input: lent from it for `'b`, or decoded into the
/// scratch buffer for `'c`.
#[doc(hidden)]
pub enum Reference<'b, 'c, T: ?Sized> {
    Borrowed(&'b T),
    Copied(&'c T),
}

mod private {
    pub trait Sealed {}
}

/// JSON input from a byte slice, whose strings must be UTF-8; strings
/// without escapes are lent from it.
///
/// ```
/// use wexel::Deserialize;
/// use wexel_json::de::{Deserializer, SliceRead};
///
/// let input = br#"["lent", "co\"pied"]"#;
/// let mut de = Deserializer::new(SliceRead::new(input));
/// let (lent, copied) = <(&str, String)>::deserialize(&mut de).unwrap();
/// assert_eq!((lent, copied.as_str()), ("lent", "co\"pied"));
/// ```
pub struct SliceRead<'a> {
    slice: &'a [u8],
    index: usize,
    #[cfg(feature = "raw_value")]
    raw_start: usize,
}

/// JSON input from text; strings without escapes are lent from it.
///
/// ```
/// use wexel::Deserialize;
/// use wexel_json::de::{Deserializer, StrRead};
///
/// let mut de = Deserializer::new(StrRead::new(r#"{"name": "x"}"#));
/// let map = std::collections::BTreeMap::<&str, &str>::deserialize(&mut de).unwrap();
/// assert_eq!(map["name"], "x");
/// ```
pub struct StrRead<'a> {
    delegate: SliceRead<'a>,
    text: &'a str,
}

impl<'a> SliceRead<'a> {
    /// Input from `slice`.
    ///
    /// ```
    /// let mut de = wexel_json::Deserializer::new(wexel_json::de::SliceRead::new(b" "));
    /// assert!(de.end().is_ok());
    /// ```
    pub fn new(slice: &'a [u8]) -> Self {
        SliceRead {
            slice,
            index: 0,
            #[cfg(feature = "raw_value")]
            raw_start: 0,
        }
    }

    fn position_of(&self, index: usize) -> Position {
        let index = index.min(self.slice.len());
        let before = &self.slice[..index];
        let line = 1 + before.iter().filter(|&&b| b == b'\n').count();
        let line_start = before
            .iter()
            .rposition(|&b| b == b'\n')
            .map_or(0, |p| p + 1);
        let column = if index < self.slice.len() {
            index - line_start + 1
        } else {
            index - line_start
        };
        Position { line, column }
    }

    fn error(&self, code: ErrorCode) -> Error {
        let position = self.position_of(self.index);
        Error::syntax(code, position.line, position.column)
    }

    /// Scans the string starting at the current index to its closing quote:
    /// the raw runs between escapes go to `scratch` once an escape is met.
    /// Gives the end of the raw text when there was no escape.
    #[inline]
    fn scan_str(&mut self, scratch: &mut Vec<u8>, decode: bool) -> Result<Option<usize>> {
        let start = self.index;
        let mut escaped = false;
        let mut run_start = start;
        loop {
            self.index = find_special(self.slice, self.index);
            match self.slice.get(self.index) {
                None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                Some(b'"') => {
                    let end = self.index;
                    self.index += 1;
                    if !escaped {
                        return Ok(Some(end));
                    }
                    if decode {
                        scratch.extend_from_slice(&self.slice[run_start..end]);
                    }
                    return Ok(None);
                }
                Some(b'\\') => {
                    if !escaped {
                        escaped = true;
                        if decode {
                            scratch.clear();
                        }
                    }
                    if decode {
                        scratch.extend_from_slice(&self.slice[run_start..self.index]);
                    }
                    self.index += 1;
                    self.parse_escape(scratch, decode)?;
                    run_start = self.index;
                }
                Some(_) => return Err(self.error(ErrorCode::ControlCharacterWhileParsingString)),
            }
        }
    }

    fn parse_hex4(&mut self) -> Result<u16> {
        let mut value: u16 = 0;
        for _ in 0..4 {
            let digit = match self.slice.get(self.index) {
                None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                Some(&b) => match b {
                    b'0'..=b'9' => b - b'0',
                    b'a'..=b'f' => b - b'a' + 10,
                    b'A'..=b'F' => b - b'A' + 10,
                    _ => return Err(self.error(ErrorCode::InvalidEscape)),
                },
            };
            self.index += 1;
            value = (value << 4) | u16::from(digit);
        }
        Ok(value)
    }

    // The escape after a backslash, appended to `scratch` when decoding.
    fn parse_escape(&mut self, scratch: &mut Vec<u8>, decode: bool) -> Result<()> {
        let byte = match self.slice.get(self.index) {
            None => return Err(self.error(ErrorCode::EofWhileParsingString)),
            Some(&b) => b,
        };
        let decoded = match byte {
            b'"' => b'"',
            b'\\' => b'\\',
            b'/' => b'/',
            b'b' => 0x08,
            b'f' => 0x0c,
            b'n' => b'\n',
            b'r' => b'\r',
            b't' => b'\t',
            b'u' => {
                self.index += 1;
                return self.parse_unicode_escape(scratch, decode);
            }
            _ => return Err(self.error(ErrorCode::InvalidEscape)),
        };
        self.index += 1;
        if decode {
            scratch.push(decoded);
        }
        Ok(())
    }

    fn parse_unicode_escape(&mut self, scratch: &mut Vec<u8>, decode: bool) -> Result<()> {
        let first = self.parse_hex4()?;
        let code = match first {
            0xD800..=0xDBFF => {
                if self.slice.get(self.index..self.index + 2) != Some(b"\\u") {
                    return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape));
                }
                self.index += 2;
                let second = self.parse_hex4()?;
                match surrogate_pair(first, second) {
                    Some(code) => code,
                    None => return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape)),
                }
            }
            0xDC00..=0xDFFF => {
                return Err(self.error(ErrorCode::LoneTrailingSurrogateInHexEscape));
            }
            other => u32::from(other),
        };
        match char::from_u32(code) {
            Some(c) => {
                if decode {
                    push_utf8(c, scratch);
                }
                Ok(())
            }
            None => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
        }
    }

    /// Skips whitespace and peeks at the byte after it.
    #[inline]
    fn skip_ws(&mut self) -> Option<u8> {
        skip_ws(self.slice, &mut self.index)
    }

    /// Skips the value at the next non-whitespace byte without decoding it:
    /// strings run from special byte to special byte, numbers are checked
    /// against their grammar without their digits being added up, and
    /// containers are followed with a stack of their kinds instead of by
    /// recursion. Every error is the one the stepwise reading gives, at the
    /// same byte. `check_utf8`: the raw text of strings is checked too.
    #[inline]
    fn skip_in_place(&mut self, nesting_left: usize, check_utf8: bool) -> Result<()> {
        // Most skipped values are strings, numbers and literals: those are
        // skipped here, the rest by the loop below.
        let mut i = self.index;
        let end = match skip_ws(self.slice, &mut i) {
            Some(b'"') => self.skip_string(i + 1, check_utf8)?,
            Some(b'-' | b'0'..=b'9') => self.skip_number(i)?,
            Some(b'n') => self.skip_ident(b"null", i)?,
            Some(b't') => self.skip_ident(b"true", i)?,
            Some(b'f') => self.skip_ident(b"false", i)?,
            _ => return self.skip_containers(nesting_left, check_utf8),
        };
        self.index = end;
        Ok(())
    }

    /// The general case of `skip_in_place`, for any value.
    #[inline(never)]
    fn skip_containers(&mut self, nesting_left: usize, check_utf8: bool) -> Result<()> {
        let slice = self.slice;
        let mut i = self.index;
        // Open containers: how many, whether the innermost is an object, and
        // the kinds of the others (bit k for level k + 1, set for an object;
        // past 64 levels, which only an unlimited nesting reaches, a list).
        let mut depth = 0usize;
        let mut in_object = false;
        let mut outer: u64 = 0;
        let mut deeper: Vec<bool> = Vec::new();
        // The byte at `i`, where a value starts after any whitespace.
        let mut next = skip_ws(slice, &mut i);
        'value: loop {
            match next {
                Some(b'"') => i = self.skip_string(i + 1, check_utf8)?,
                Some(b'-' | b'0'..=b'9') => {
                    i = self.skip_number(i)?;
                    // Numbers one after the other in an array, as coordinates
                    // come, without the general step between them.
                    if depth > 0 && !in_object {
                        while slice.get(i) == Some(&b',') {
                            match slice.get(i + 1) {
                                Some(b'-' | b'0'..=b'9') => i = self.skip_number(i + 1)?,
                                _ => break,
                            }
                        }
                    }
                }
                Some(open @ (b'[' | b'{')) => {
                    if depth + 1 >= nesting_left {
                        return Err(self.fail(ErrorCode::RecursionLimitExceeded, i));
                    }
                    let object = open == b'{';
                    i += 1;
                    next = skip_ws(slice, &mut i);
                    if next == Some(open + 2) {
                        // `[]` or `{}`: the closing bracket is two codes on.
                        i += 1;
                    } else {
                        if depth > 0 {
                            let level = depth - 1;
                            if level < 64 {
                                outer = outer & !(1 << level) | u64::from(in_object) << level;
                            } else {
                                deeper.push(in_object);
                            }
                        }
                        depth += 1;
                        in_object = object;
                        if object {
                            i = self.skip_key(next, i, check_utf8)?;
                            next = skip_ws(slice, &mut i);
                        } else if next.is_none() {
                            return Err(self.fail(ErrorCode::EofWhileParsingList, i));
                        }
                        continue 'value;
                    }
                }
                Some(b'n') => i = self.skip_ident(b"null", i)?,
                Some(b't') => i = self.skip_ident(b"true", i)?,
                Some(b'f') => i = self.skip_ident(b"false", i)?,
                Some(_) => return Err(self.fail(ErrorCode::ExpectedSomeValue, i)),
                None => return Err(self.fail(ErrorCode::EofWhileParsingValue, i)),
            }
            // A value has ended: its container goes on with a comma or ends.
            while depth > 0 {
                match skip_ws(slice, &mut i) {
                    Some(b',') => {
                        i += 1;
                        next = skip_ws(slice, &mut i);
                        if in_object {
                            if next == Some(b'}') {
                                return Err(self.fail(ErrorCode::TrailingComma, i));
                            }
                            i = self.skip_key(next, i, check_utf8)?;
                            next = skip_ws(slice, &mut i);
                        } else if next == Some(b']') {
                            return Err(self.fail(ErrorCode::TrailingComma, i));
                        }
                        continue 'value;
                    }
                    Some(close @ (b']' | b'}')) if (close == b'}') == in_object => {
                        i += 1;
                        depth -= 1;
                        if depth > 0 {
                            let level = depth - 1;
                            in_object = if level < 64 {
                                outer >> level & 1 != 0
                            } else {
                                deeper.pop().unwrap_or(false)
                            };
                        }
                    }
                    Some(_) if in_object => {
                        return Err(self.fail(ErrorCode::ExpectedObjectCommaOrEnd, i));
                    }
                    Some(_) => return Err(self.fail(ErrorCode::ExpectedListCommaOrEnd, i)),
                    None if in_object => return Err(self.fail(ErrorCode::EofWhileParsingObject, i)),
                    None => return Err(self.fail(ErrorCode::EofWhileParsingList, i)),
                }
            }
            self.index = i;
            return Ok(());
        }
    }

    /// Skips an object's key, which `next` (the byte at `i`) starts, and
    /// the colon after it.
    #[inline(always)]
    fn skip_key(&mut self, next: Option<u8>, i: usize, check_utf8: bool) -> Result<usize> {
        match next {
            Some(b'"') => {}
            Some(_) => return Err(self.fail(ErrorCode::KeyMustBeAString, i)),
            None => return Err(self.fail(ErrorCode::EofWhileParsingObject, i)),
        }
        let mut i = self.skip_string(i + 1, check_utf8)?;
        match skip_ws(self.slice, &mut i) {
            Some(b':') => Ok(i + 1),
            Some(_) => Err(self.fail(ErrorCode::ExpectedColon, i)),
            None => Err(self.fail(ErrorCode::EofWhileParsingObject, i)),
        }
    }

    /// Skips the string whose content starts at `start`; gives the index
    /// after its closing quote.
    #[inline(always)]
    fn skip_string(&mut self, start: usize, check_utf8: bool) -> Result<usize> {
        let mut end = find_special(self.slice, start);
        if self.slice.get(end) != Some(&b'"') {
            end = self.skip_string_slowly(end)?;
        }
        if check_utf8 {
            self.check_utf8(start, end)?;
        }
        Ok(end + 1)
    }

    /// The rest of a string from `at`, a backslash, a control character or
    /// the end of the input: checked by the string scanner; gives the index
    /// of the closing quote.
    #[inline(never)]
    fn skip_string_slowly(&mut self, at: usize) -> Result<usize> {
        self.index = at;
        // Strings are not decoded, so nothing is ever written to it.
        let mut unused = Vec::new();
        self.scan_str(&mut unused, false)?;
        Ok(self.index - 1)
    }

    /// Checks that the raw text of a string is UTF-8.
    #[inline]
    fn check_utf8(&self, start: usize, end: usize) -> Result<()> {
        let text = &self.slice[start..end];
        if text.is_ascii() {
            return Ok(());
        }
        self.utf8(text, start).map(|_| ())
    }

    /// Skips `ident` at `i` (its first byte is known to be there), failing
    /// where the input leaves it; gives the index after it.
    #[inline(always)]
    fn skip_ident(&mut self, ident: &[u8], i: usize) -> Result<usize> {
        if self.slice.get(i..i + ident.len()) == Some(ident) {
            return Ok(i + ident.len());
        }
        self.skip_ident_slowly(ident, i)
    }

    #[cold]
    fn skip_ident_slowly(&mut self, ident: &[u8], mut i: usize) -> Result<usize> {
        for &expected in ident {
            match self.slice.get(i) {
                Some(&byte) if byte == expected => i += 1,
                Some(_) => return Err(self.fail(ErrorCode::ExpectedSomeIdent, i)),
                None => return Err(self.fail(ErrorCode::EofWhileParsingValue, i)),
            }
        }
        Ok(i)
    }

    /// Skips the number at `index` (`-` or a digit), checking its grammar
    /// as the number scanner does; gives the index after it.
    #[inline(always)]
    fn skip_number(&mut self, mut index: usize) -> Result<usize> {
        let slice = self.slice;
        if slice.get(index) == Some(&b'-') {
            index += 1;
        }
        match slice.get(index) {
            Some(b'0') => {
                index += 1;
                if slice.get(index).is_some_and(u8::is_ascii_digit) {
                    return Err(self.fail(ErrorCode::InvalidNumber, index));
                }
            }
            Some(b'1'..=b'9') => index = skip_digits(slice, index + 1),
            Some(_) => return Err(self.fail(ErrorCode::InvalidNumber, index)),
            None => return Err(self.fail(ErrorCode::EofWhileParsingValue, index)),
        }
        if slice.get(index) == Some(&b'.') {
            index = self.skip_required_digits(index + 1)?;
        }
        if let Some(b'e' | b'E') = slice.get(index) {
            index += 1;
            if let Some(b'-' | b'+') = slice.get(index) {
                index += 1;
            }
            index = self.skip_required_digits(index)?;
        }
        Ok(index)
    }

    /// Skips the digits at `index`, of which there must be one at least.
    #[inline(always)]
    fn skip_required_digits(&mut self, index: usize) -> Result<usize> {
        match self.slice.get(index) {
            Some(b'0'..=b'9') => Ok(skip_digits(self.slice, index + 1)),
            Some(_) => Err(self.fail(ErrorCode::InvalidNumber, index)),
            None => Err(self.fail(ErrorCode::EofWhileParsingValue, index)),
        }
    }

    /// The error `code` at `index`, where the reader is left.
    #[cold]
    #[inline(never)]
    fn fail(&mut self, code: ErrorCode, index: usize) -> Error {
        self.index = index;
        self.error(code)
    }

    /// `parse_str` for a string with an escape (or an error): decoded into
    /// `scratch`.
    #[inline(never)]
    fn parse_str_slowly<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'a, 's, str>> {
        let start = self.index;
        match self.scan_str(scratch, true)? {
            Some(end) => self
                .utf8(&self.slice[start..end], start)
                .map(Reference::Borrowed),
            None => match std::str::from_utf8(scratch) {
                Ok(text) => Ok(Reference::Copied(text)),
                Err(_) => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
            },
        }
    }

    fn utf8<'s>(&self, bytes: &'s [u8], start: usize) -> Result<&'s str> {
        std::str::from_utf8(bytes).map_err(|e| {
            let position = self.position_of(start + e.valid_up_to());
            Error::syntax(
                ErrorCode::InvalidUnicodeCodePoint,
                position.line,
                position.column,
            )
        })
    }
}

/// Skips whitespace from `*index` and gives the byte after it. Runs of
/// spaces (indentation) go sixteen bytes at a time.
#[inline(always)]
pub(crate) fn skip_ws(slice: &[u8], index: &mut usize) -> Option<u8> {
    loop {
        match slice.get(*index) {
            Some(b' ' | b'\n' | b'\t' | b'\r') => {
                *index += 1;
                // Indentation comes in long runs of spaces: the spaces at the
                // start of sixteen bytes are their low zero bytes once xored
                // with spaces. A lone space (after a colon or a comma) stops
                // at the first test.
                if slice.get(*index) != Some(&b' ') {
                    continue;
                }
                while let Some(bytes) = slice.get(*index..*index + 16) {
                    let chunk = u128::from_le_bytes(bytes.try_into().unwrap_or([0; 16]));
                    let spaces =
                        ((chunk ^ u128::from_le_bytes([b' '; 16])).trailing_zeros() / 8) as usize;
                    *index += spaces;
                    if spaces < 16 {
                        break;
                    }
                }
            }
            other => return other.copied(),
        }
    }
}

/// The index after the run of ASCII digits at `index`, eight bytes tested
/// at a time.
#[inline]
fn skip_digits(slice: &[u8], mut index: usize) -> usize {
    while let Some(bytes) = slice.get(index..index + 8) {
        let chunk = u64::from_le_bytes(bytes.try_into().unwrap_or([0; 8]));
        // The high bit of a byte is set by adding 0x46 from ':' (0x3a) up, by
        // subtracting 0x30 below '0', and by one or the other above 0x7f. The
        // digits before the first other byte carry and borrow nothing, so
        // that byte is marked exactly (the ones after may not be).
        let others =
            (chunk.wrapping_add(ONES * 0x46) | chunk.wrapping_sub(ONES * 0x30)) & HIGH_BITS;
        if others != 0 {
            return index + (others.trailing_zeros() / 8) as usize;
        }
        index += 8;
    }
    while slice.get(index).is_some_and(u8::is_ascii_digit) {
        index += 1;
    }
    index
}

const ONES: u64 = 0x0101_0101_0101_0101;
const HIGH_BITS: u64 = 0x8080_8080_8080_8080;

/// Sets the high bit of each byte of `chunk` that is zero; bits above the
/// first such byte may be set wrongly, the first one never is.
#[inline]
fn zero_bytes(chunk: u64) -> u64 {
    chunk.wrapping_sub(ONES) & !chunk & HIGH_BITS
}

/// The index of the first byte at or after `index` that ends a run of plain
/// string content: a quote, a backslash or a control character; the length
/// of the slice when there is none. Eight bytes are tested at a time.
#[inline]
pub(crate) fn find_special(slice: &[u8], mut index: usize) -> usize {
    while let Some(bytes) = slice.get(index..index + 8) {
        let chunk = u64::from_le_bytes(bytes.try_into().unwrap_or([0; 8]));
        let quotes = zero_bytes(chunk ^ (ONES * u64::from(b'"')));
        let backslashes = zero_bytes(chunk ^ (ONES * u64::from(b'\\')));
        let controls = chunk.wrapping_sub(ONES * 0x20) & !chunk & HIGH_BITS;
        let found = quotes | backslashes | controls;
        if found != 0 {
            return index + (found.trailing_zeros() / 8) as usize;
        }
        index += 8;
    }
    while let Some(&byte) = slice.get(index) {
        if byte == b'"' || byte == b'\\' || byte < 0x20 {
            return index;
        }
        index += 1;
    }
    index
}

impl private::Sealed for SliceRead<'_> {}

impl<'a> Read<'a> for SliceRead<'a> {
    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        Ok(self.slice.get(self.index).copied())
    }

    #[inline]
    fn discard(&mut self) {
        self.index += 1;
    }

    #[inline]
    fn next(&mut self) -> Result<Option<u8>> {
        let byte = self.slice.get(self.index).copied();
        if byte.is_some() {
            self.index += 1;
        }
        Ok(byte)
    }

    #[inline]
    fn rest(&self) -> Option<&'a [u8]> {
        self.slice.get(self.index..)
    }

    #[inline]
    fn peek_eight(&mut self) -> Option<u64> {
        let bytes = self.slice.get(self.index..self.index + 8)?;
        Some(u64::from_le_bytes(bytes.try_into().unwrap_or([0; 8])))
    }

    #[inline]
    fn discard_many(&mut self, count: usize) {
        self.index += count;
    }

    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        Ok(self.skip_ws())
    }

    #[inline]
    fn skip_value(&mut self, nesting_left: usize) -> Option<Result<()>> {
        Some(self.skip_in_place(nesting_left, true))
    }

    fn position(&self) -> Position {
        self.position_of(self.index)
    }

    #[inline]
    fn mark(&self) -> Mark {
        Mark {
            index: self.index,
            line: 0,
            line_start: 0,
        }
    }

    fn mark_position(&self, mark: Mark) -> Position {
        self.position_of(mark.index)
    }

    #[inline]
    fn value_mark(&mut self) -> Result<Mark> {
        Ok(self.mark())
    }

    #[cold]
    fn value_position(&self, mark: Mark) -> Position {
        let mut index = mark.index;
        while let Some(b' ' | b'\n' | b'\t' | b'\r') = self.slice.get(index) {
            index += 1;
        }
        self.position_of(index)
    }

    fn byte_offset(&self) -> usize {
        self.index
    }

    // The offset: the input is there to count lines in when it is needed.
    #[inline]
    fn content_mark(&self) -> u64 {
        self.index as u64
    }

    #[cold]
    fn content_mark_position(&self, mark: u64) -> Position {
        self.value_position(Mark {
            index: usize::try_from(mark).unwrap_or(usize::MAX),
            line: 0,
            line_start: 0,
        })
    }

    #[cold]
    fn looking_back(&self, start: Mark, mark: u64) -> Option<(&[u8], usize, usize)> {
        Some((self.slice, start.index, usize::try_from(mark).ok()?))
    }

    // The offset of the key's opening quote; 0, where no key can start,
    // for none.
    type Key = usize;

    #[inline]
    fn note_key_start(&mut self, key: &mut usize) {
        *key = self.index;
    }

    #[inline]
    fn forget_key(&mut self, key: &mut usize) {
        *key = 0;
    }

    fn key_mark(&self, key: &usize) -> Option<Mark> {
        (*key != 0).then_some(Mark {
            index: *key,
            line: 0,
            line_start: 0,
        })
    }

    #[inline]
    fn note_key_text(&mut self, _scratch: &mut Vec<u8>, _key: &mut usize) {}

    #[cold]
    fn key_text(&self, key: &usize) -> String {
        // The key was read without error before, so it reads again.
        let mut again = SliceRead::new(self.slice);
        again.index = key + 1;
        let mut scratch = Vec::new();
        match again.parse_str(&mut scratch) {
            Ok(Reference::Borrowed(text)) => text.to_owned(),
            Ok(Reference::Copied(text)) => text.to_owned(),
            Err(_) => String::new(),
        }
    }

    #[inline]
    fn parse_str<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Result<Reference<'a, 's, str>> {
        // Most strings have no escape: lent once their closing quote is found.
        let start = self.index;
        let end = find_special(self.slice, start);
        if self.slice.get(end) == Some(&b'"') {
            self.index = end + 1;
            return self
                .utf8(&self.slice[start..end], start)
                .map(Reference::Borrowed);
        }
        self.parse_str_slowly(scratch)
    }

    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<()> {
        let start = self.index;
        self.scan_str(scratch, false)?;
        // The raw bytes must still be UTF-8; escapes decode to valid text.
        self.utf8(&self.slice[start..self.index - 1], start)
            .map(|_| ())
    }

    #[cfg(feature = "raw_value")]
    fn begin_raw_buffering(&mut self) {
        self.raw_start = self.index;
    }

    #[cfg(feature = "raw_value")]
    fn end_raw_buffering<V: wexel::de::Visitor<'a>>(&mut self, visitor: V) -> Result<V::Value> {
        let raw = &self.slice[self.raw_start..self.index];
        visitor.visit_borrowed_str(self.utf8(raw, self.raw_start)?)
    }
}

impl<'a> StrRead<'a> {
    /// Input from `text`.
    ///
    /// ```
    /// let mut de = wexel_json::Deserializer::new(wexel_json::de::StrRead::new("x"));
    /// assert!(de.end().is_err());
    /// ```
    pub fn new(text: &'a str) -> Self {
        StrRead {
            delegate: SliceRead::new(text.as_bytes()),
            text,
        }
    }
}

impl<'a> StrRead<'a> {
    /// `parse_str` for a string with an escape (or an error): decoded into
    /// `scratch`.
    #[inline(never)]
    fn parse_str_slowly<'s>(
        &'s mut self,
        scratch: &'s mut Vec<u8>,
    ) -> Result<Reference<'a, 's, str>> {
        let start = self.delegate.index;
        match self.delegate.scan_str(scratch, true)? {
            // Both ends are at ASCII quotes, so on character boundaries.
            Some(end) => Ok(Reference::Borrowed(&self.text[start..end])),
            // Runs copied from text between ASCII escapes, and decoded
            // escapes, are UTF-8.
            None => match std::str::from_utf8(scratch) {
                Ok(text) => Ok(Reference::Copied(text)),
                Err(_) => Err(self.delegate.error(ErrorCode::InvalidUnicodeCodePoint)),
            },
        }
    }
}

impl private::Sealed for StrRead<'_> {}

impl<'a> Read<'a> for StrRead<'a> {
    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        self.delegate.peek()
    }

    #[inline]
    fn discard(&mut self) {
        self.delegate.discard();
    }

    #[inline]
    fn next(&mut self) -> Result<Option<u8>> {
        self.delegate.next()
    }

    #[inline]
    fn rest(&self) -> Option<&'a [u8]> {
        self.delegate.rest()
    }

    #[inline]
    fn peek_eight(&mut self) -> Option<u64> {
        self.delegate.peek_eight()
    }

    #[inline]
    fn discard_many(&mut self, count: usize) {
        self.delegate.discard_many(count);
    }

    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        self.delegate.skip_whitespace()
    }

    // Text is UTF-8 throughout: strings need no check.
    #[inline]
    fn skip_value(&mut self, nesting_left: usize) -> Option<Result<()>> {
        Some(self.delegate.skip_in_place(nesting_left, false))
    }

    fn position(&self) -> Position {
        self.delegate.position()
    }

    #[inline]
    fn mark(&self) -> Mark {
        self.delegate.mark()
    }

    fn mark_position(&self, mark: Mark) -> Position {
        self.delegate.mark_position(mark)
    }

    #[inline]
    fn value_mark(&mut self) -> Result<Mark> {
        self.delegate.value_mark()
    }

    fn value_position(&self, mark: Mark) -> Position {
        self.delegate.value_position(mark)
    }

    fn byte_offset(&self) -> usize {
        self.delegate.byte_offset()
    }

    #[inline]
    fn content_mark(&self) -> u64 {
        self.delegate.content_mark()
    }

    fn content_mark_position(&self, mark: u64) -> Position {
        self.delegate.content_mark_position(mark)
    }

    fn looking_back(&self, start: Mark, mark: u64) -> Option<(&[u8], usize, usize)> {
        self.delegate.looking_back(start, mark)
    }

    type Key = usize;

    #[inline]
    fn note_key_start(&mut self, key: &mut usize) {
        self.delegate.note_key_start(key);
    }

    #[inline]
    fn forget_key(&mut self, key: &mut usize) {
        self.delegate.forget_key(key);
    }

    fn key_mark(&self, key: &usize) -> Option<Mark> {
        self.delegate.key_mark(key)
    }

    #[inline]
    fn note_key_text(&mut self, _scratch: &mut Vec<u8>, _key: &mut usize) {}

    #[cold]
    fn key_text(&self, key: &usize) -> String {
        self.delegate.key_text(key)
    }

    #[inline]
    fn parse_str<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Result<Reference<'a, 's, str>> {
        // Most strings have no escape: lent once their closing quote is found.
        let start = self.delegate.index;
        let end = find_special(self.delegate.slice, start);
        if self.delegate.slice.get(end) == Some(&b'"') {
            self.delegate.index = end + 1;
            // Both ends are at ASCII quotes, so on character boundaries.
            return Ok(Reference::Borrowed(&self.text[start..end]));
        }
        self.parse_str_slowly(scratch)
    }

    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<()> {
        self.delegate.scan_str(scratch, false).map(|_| ())
    }

    #[cfg(feature = "raw_value")]
    fn begin_raw_buffering(&mut self) {
        self.delegate.raw_start = self.delegate.index;
    }

    #[cfg(feature = "raw_value")]
    fn end_raw_buffering<V: wexel::de::Visitor<'a>>(&mut self, visitor: V) -> Result<V::Value> {
        // Both ends are at the edges of a value, so on character boundaries.
        visitor.visit_borrowed_str(&self.text[self.delegate.raw_start..self.delegate.index])
    }
}

/// JSON input from any [`io::Read`], pulled a buffer at a time as the
/// parser needs it; strings are always copied out of the buffer.
///
/// Works with readers that hand out any number of bytes per call, one
/// included, and retries reads that were interrupted.
///
/// ```
/// use wexel::Deserialize;
/// use wexel_json::de::{Deserializer, IoRead};
///
/// let mut de = Deserializer::new(IoRead::new(&b"[true, null]"[..]));
/// let v = <(bool, Option<u8>)>::deserialize(&mut de).unwrap();
/// assert_eq!(v, (true, None));
/// ```
pub struct IoRead<R> {
    reader: R,
    buf: Box<[u8]>,
    // buf[pos..end] is read but not consumed.
    pos: usize,
    end: usize,
    eof: bool,
    // Bytes consumed before buf[0].
    base: usize,
    // The line of the next byte, and the offset where it starts.
    line: usize,
    line_start: usize,
    // The current key of each object being read, outermost first, and how
    // many of them are in use.
    keys: Vec<Vec<u8>>,
    key_depth: usize,
    // The input kept for a raw value: what came before buf[raw_start].
    #[cfg(feature = "raw_value")]
    raw: Option<Vec<u8>>,
    #[cfg(feature = "raw_value")]
    raw_start: usize,
}

/// What an object read by an [`IoRead`] keeps of its current key: where
/// the key starts in the input, and which of the reader's key buffers
/// holds its text.
#[doc(hidden)]
#[derive(Default)]
pub struct KeptKey {
    start: Option<Mark>,
    // The object's level of nesting among objects, once it has a key.
    level: Option<usize>,
}

/// How much is asked of the reader at a time.
const IO_BUFFER: usize = 8 * 1024;

impl<R: io::Read> IoRead<R> {
    /// Input from `reader`.
    ///
    /// ```
    /// let read = wexel_json::de::IoRead::new(std::io::empty());
    /// let mut de = wexel_json::Deserializer::new(read);
    /// assert!(de.end().is_ok());
    /// ```
    pub fn new(reader: R) -> Self {
        IoRead {
            reader,
            buf: vec![0; IO_BUFFER].into_boxed_slice(),
            pos: 0,
            end: 0,
            eof: false,
            base: 0,
            line: 1,
            line_start: 0,
            keys: Vec::new(),
            key_depth: 0,
            #[cfg(feature = "raw_value")]
            raw: None,
            #[cfg(feature = "raw_value")]
            raw_start: 0,
        }
    }

    /// Refills the buffer once everything in it is consumed; false at the
    /// end of the input.
    #[cold]
    fn fill(&mut self) -> Result<bool> {
        if self.eof {
            return Ok(false);
        }
        #[cfg(feature = "raw_value")]
        if let Some(raw) = &mut self.raw {
            raw.extend_from_slice(&self.buf[self.raw_start..self.end]);
            self.raw_start = 0;
        }
        self.base += self.end;
        self.pos = 0;
        self.end = 0;
        loop {
            match self.reader.read(&mut self.buf) {
                Ok(0) => {
                    self.eof = true;
                    return Ok(false);
                }
                Ok(count) => {
                    self.end = count;
                    return Ok(true);
                }
                Err(err) if err.kind() == io::ErrorKind::Interrupted => {}
                Err(err) => return Err(Error::io(err)),
            }
        }
    }

    fn error(&self, code: ErrorCode) -> Error {
        let position = self.position();
        Error::syntax(code, position.line, position.column)
    }

    #[inline(never)]
    fn value_mark_slowly(&mut self) -> Result<Mark> {
        self.skip_whitespace()?;
        Ok(self.mark())
    }

    fn next_in_string(&mut self) -> Result<u8> {
        match self.next()? {
            Some(byte) => Ok(byte),
            None => Err(self.error(ErrorCode::EofWhileParsingString)),
        }
    }

    fn parse_hex4(&mut self) -> Result<u16> {
        let mut value: u16 = 0;
        for _ in 0..4 {
            let digit = match self.peek()? {
                None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                Some(b) => match b {
                    b'0'..=b'9' => b - b'0',
                    b'a'..=b'f' => b - b'a' + 10,
                    b'A'..=b'F' => b - b'A' + 10,
                    _ => return Err(self.error(ErrorCode::InvalidEscape)),
                },
            };
            self.discard();
            value = (value << 4) | u16::from(digit);
        }
        Ok(value)
    }

    // The escape after a backslash, appended to `scratch`.
    fn parse_escape(&mut self, scratch: &mut Vec<u8>) -> Result<()> {
        let byte = match self.peek()? {
            None => return Err(self.error(ErrorCode::EofWhileParsingString)),
            Some(byte) => byte,
        };
        let decoded = match byte {
            b'"' => b'"',
            b'\\' => b'\\',
            b'/' => b'/',
            b'b' => 0x08,
            b'f' => 0x0c,
            b'n' => b'\n',
            b'r' => b'\r',
            b't' => b'\t',
            b'u' => {
                self.discard();
                return self.parse_unicode_escape(scratch);
            }
            _ => return Err(self.error(ErrorCode::InvalidEscape)),
        };
        self.discard();
        scratch.push(decoded);
        Ok(())
    }

    fn parse_unicode_escape(&mut self, scratch: &mut Vec<u8>) -> Result<()> {
        let first = self.parse_hex4()?;
        let code = match first {
            0xD800..=0xDBFF => {
                if self.peek()? != Some(b'\\') {
                    return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape));
                }
                self.discard();
                if self.next_in_string()? != b'u' {
                    return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape));
                }
                let second = self.parse_hex4()?;
                match surrogate_pair(first, second) {
                    Some(code) => code,
                    None => return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape)),
                }
            }
            0xDC00..=0xDFFF => {
                return Err(self.error(ErrorCode::LoneTrailingSurrogateInHexEscape));
            }
            other => u32::from(other),
        };
        match char::from_u32(code) {
            Some(c) => {
                push_utf8(c, scratch);
                Ok(())
            }
            None => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
        }
    }

    /// Reads a string's content through its closing quote into `scratch`.
    /// Gives whether it held an escape.
    fn scan_str(&mut self, scratch: &mut Vec<u8>) -> Result<bool> {
        scratch.clear();
        let mut escaped = false;
        loop {
            if self.pos == self.end && !self.fill()? {
                return Err(self.error(ErrorCode::EofWhileParsingString));
            }
            let available = &self.buf[self.pos..self.end];
            let run = find_special(available, 0);
            scratch.extend_from_slice(&available[..run]);
            self.pos += run;
            if self.pos == self.end {
                continue;
            }
            match self.buf[self.pos] {
                b'"' => {
                    self.pos += 1;
                    return Ok(escaped);
                }
                b'\\' => {
                    self.pos += 1;
                    escaped = true;
                    self.parse_escape(scratch)?;
                }
                _ => return Err(self.error(ErrorCode::ControlCharacterWhileParsingString)),
            }
        }
    }
}

impl<R: io::Read> private::Sealed for IoRead<R> {}

impl<'de, R: io::Read> Read<'de> for IoRead<R> {
    #[inline]
    fn peek(&mut self) -> Result<Option<u8>> {
        if self.pos < self.end || self.fill()? {
            Ok(Some(self.buf[self.pos]))
        } else {
            Ok(None)
        }
    }

    #[inline]
    fn discard(&mut self) {
        if self.pos < self.end {
            if self.buf[self.pos] == b'\n' {
                self.line += 1;
                self.line_start = self.base + self.pos + 1;
            }
            self.pos += 1;
        }
    }

    #[inline]
    fn buffered(&self) -> &[u8] {
        &self.buf[self.pos..self.end]
    }

    /// Only called for bytes that `buffered` showed, none of them a line
    /// break.
    #[inline]
    fn discard_many(&mut self, count: usize) {
        self.pos = (self.pos + count).min(self.end);
    }

    #[inline]
    fn skip_whitespace(&mut self) -> Result<Option<u8>> {
        loop {
            while self.pos < self.end {
                match self.buf[self.pos] {
                    b' ' => {
                        self.pos += 1;
                        // Runs of spaces sixteen at a time, as for slices.
                        while let Some(bytes) = self.buf[..self.end].get(self.pos..self.pos + 16) {
                            let chunk = u128::from_le_bytes(bytes.try_into().unwrap_or([0; 16]));
                            let others = chunk ^ u128::from_le_bytes([b' '; 16]);
                            let spaces = (others.trailing_zeros() / 8) as usize;
                            self.pos += spaces;
                            if spaces < 16 {
                                break;
                            }
                        }
                    }
                    b'\t' | b'\r' => self.pos += 1,
                    b'\n' => {
                        self.pos += 1;
                        self.line += 1;
                        self.line_start = self.base + self.pos;
                    }
                    other => return Ok(Some(other)),
                }
            }
            if !self.fill()? {
                return Ok(None);
            }
        }
    }

    fn position(&self) -> Position {
        let offset = self.base + self.pos;
        // Columns count the next byte, unless the input has ended. When the
        // next byte is not read yet it is taken to exist: reading it only
        // for an error's column could wait on a stream.
        let next = usize::from(self.pos < self.end || !self.eof);
        Position {
            line: self.line,
            column: offset - self.line_start + next,
        }
    }

    #[inline]
    fn mark(&self) -> Mark {
        Mark {
            index: self.base + self.pos,
            line: self.line,
            line_start: self.line_start,
        }
    }

    fn mark_position(&self, mark: Mark) -> Position {
        Position {
            line: mark.line,
            column: mark.index - mark.line_start + 1,
        }
    }

    // The input behind the buffer is gone by the time of an error, so the
    // whitespace is skipped now: a single space, the usual `": "`, inline,
    // anything else the general way.
    #[inline]
    fn value_mark(&mut self) -> Result<Mark> {
        let mut pos = self.pos;
        if pos < self.end && self.buf[pos] == b' ' {
            pos += 1;
        }
        if pos < self.end && !matches!(self.buf[pos], b' ' | b'\n' | b'\t' | b'\r') {
            self.pos = pos;
            return Ok(self.mark());
        }
        self.value_mark_slowly()
    }

    fn value_position(&self, mark: Mark) -> Position {
        self.mark_position(mark)
    }

    fn byte_offset(&self) -> usize {
        self.base + self.pos
    }

    // The input before the buffer is gone by the time an error needs the
    // place: the mark is the line (high half) and column (low half) at once,
    // each kept to 32 bits (a larger one reads as 2^32 - 1).
    #[inline]
    fn content_mark(&self) -> u64 {
        let column = self.base + self.pos - self.line_start + 1;
        let half = |n: usize| u32::try_from(n).unwrap_or(u32::MAX);
        (u64::from(half(self.line)) << 32) | u64::from(half(column))
    }

    fn content_mark_position(&self, mark: u64) -> Position {
        Position {
            line: (mark >> 32) as usize,
            column: (mark & u64::from(u32::MAX)) as usize,
        }
    }

    // The input before the buffer is gone: each object keeps its current
    // key in a buffer of its own, one per level of nesting, which trades
    // places with the scratch buffer that the key was read into.
    type Key = KeptKey;

    #[inline]
    fn note_key_start(&mut self, key: &mut KeptKey) {
        if key.level.is_none() {
            key.level = Some(self.key_depth);
            self.key_depth += 1;
            if self.keys.len() < self.key_depth {
                self.keys.push(Vec::new());
            }
        }
        key.start = Some(self.mark());
    }

    #[inline]
    fn forget_key(&mut self, key: &mut KeptKey) {
        key.start = None;
        if let Some(level) = key.level.take() {
            // Levels an object inside left unforgotten go too.
            self.key_depth = level;
        }
    }

    fn key_mark(&self, key: &KeptKey) -> Option<Mark> {
        key.start
    }

    #[inline]
    fn note_key_text(&mut self, scratch: &mut Vec<u8>, key: &mut KeptKey) {
        if let Some(kept) = key.level.and_then(|level| self.keys.get_mut(level)) {
            std::mem::swap(kept, scratch);
        }
    }

    #[cold]
    fn key_text(&self, key: &KeptKey) -> String {
        let text = key.level.and_then(|level| self.keys.get(level));
        String::from_utf8_lossy(text.map_or(&[][..], Vec::as_slice)).into_owned()
    }

    fn parse_str<'s>(&'s mut self, scratch: &'s mut Vec<u8>) -> Result<Reference<'de, 's, str>> {
        let start = self.mark();
        let escaped = self.scan_str(scratch)?;
        match std::str::from_utf8(scratch) {
            Ok(text) => Ok(Reference::Copied(text)),
            Err(err) => {
                // Without escapes the text is the input itself, which holds
                // no line break.
                let position = if escaped {
                    self.position()
                } else {
                    let at = self.mark_position(start);
                    Position {
                        line: at.line,
                        column: at.column + err.valid_up_to(),
                    }
                };
                Err(Error::syntax(
                    ErrorCode::InvalidUnicodeCodePoint,
                    position.line,
                    position.column,
                ))
            }
        }
    }

    fn ignore_str(&mut self, scratch: &mut Vec<u8>) -> Result<()> {
        self.parse_str(scratch).map(|_| ())
    }

    #[cfg(feature = "raw_value")]
    fn begin_raw_buffering(&mut self) {
        self.raw = Some(Vec::new());
        self.raw_start = self.pos;
    }

    #[cfg(feature = "raw_value")]
    fn end_raw_buffering<V: wexel::de::Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        let mut raw = self.raw.take().unwrap_or_default();
        raw.extend_from_slice(&self.buf[self.raw_start..self.pos]);
        match String::from_utf8(raw) {
            Ok(text) => visitor.visit_string(text),
            Err(_) => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
        }
    }
}

/// The code point of the surrogate pair of `first` (a leading surrogate) and `second`, or
/// `None` when `second` is no trailing surrogate.
fn surrogate_pair(first: u16, second: u16) -> Option<u32> {
    (0xDC00..=0xDFFF)
        .contains(&second)
        .then(|| 0x10000 + ((u32::from(first) - 0xD800) << 10) + (u32::from(second) - 0xDC00))
}

/// Appends the UTF-8 encoding of `c`.
fn push_utf8(c: char, scratch: &mut Vec<u8>) {
    let mut buf = [0u8; 4];
    scratch.extend_from_slice(c.encode_utf8(&mut buf).as_bytes());
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn whitespace_is_counted_exactly() {
        // Neighbours of the whitespace bytes, which inexact tricks confuse.
        let others = [
            b'!', 0x0b, 0x0c, 0x08, 0x21, 0x1f, 0x00, 0xa0, 0x8d, b'"', b'1',
        ];
        let spaces = [b' ', b'\n', b'\r', b'\t'];
        for length in 0..=40 {
            for &other in &others {
                for (i, &space) in spaces.iter().enumerate() {
                    let mut bytes = [other; 48];
                    for (j, byte) in bytes.iter_mut().take(length).enumerate() {
                        // Mostly spaces, with the others among them.
                        *byte = if (i + j) % 5 < 4 {
                            b' '
                        } else {
                            spaces[(i + j) % 4]
                        };
                    }
                    let _ = space;
                    for end in [length, length + 1, 48] {
                        let mut read = SliceRead::new(&bytes[..end]);
                        let expected = bytes[..end].get(length).copied();
                        assert_eq!(read.skip_whitespace().unwrap(), expected, "{bytes:?}");
                        assert_eq!(read.index, length);
                    }
                }
            }
        }
    }

    #[test]
    fn digit_runs_end_at_the_first_other_byte() {
        for length in 0..20 {
            for other in 0..=255u8 {
                if other.is_ascii_digit() {
                    continue;
                }
                let mut bytes: Vec<u8> = (0..length).map(|i| b'0' + (i * 3 % 10) as u8).collect();
                bytes.push(other);
                // Whatever follows the first other byte must not matter.
                bytes.extend_from_slice(&[b'9', 0xff, b'0', other, b'/', b':', 0x00, b'5']);
                for from in 0..=length {
                    assert_eq!(skip_digits(&bytes, from), length, "{bytes:?} from {from}");
                }
                assert_eq!(skip_digits(&bytes[..length], 0), length);
            }
        }
    }

    #[test]
    fn special_bytes_are_found_at_any_offset() {
        for length in 0..40 {
            for at in 0..=length {
                for special in [b'"', b'\\', 0x00, 0x1f, b'\n'] {
                    let mut bytes = vec![b'a'; length];
                    // Bytes just around the special ones must not match.
                    for (i, byte) in bytes.iter_mut().enumerate() {
                        *byte = [b'a', b' ', b'!', b'#', 0x7f, 0x80, 0xff, b'[', b']'][i % 9];
                    }
                    if at < length {
                        bytes[at] = special;
                    }
                    for from in 0..=at {
                        assert_eq!(find_special(&bytes, from), at, "{bytes:?} from {from}");
                    }
                }
            }
        }
    }
}
