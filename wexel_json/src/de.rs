//! Reading JSON (RFC 8259, strictly) into any `Deserialize` type.
//!
//! The parser works on a byte slice it borrows for `'de`: strings without
//! escapes are lent to visitors straight from the input, escaped strings are
//! decoded into a scratch buffer. Nesting deeper than 128 arrays or objects
//! is an error, so hostile input cannot exhaust the stack.

use std::io;

use wexel::de::{
    self, DeserializeSeed, Deserializer as _, Error as _, Expected, Unexpected, Visitor,
};
use wexel::Deserialize;

use crate::error::{Error, ErrorCode, Result};

const RECURSION_LIMIT: u16 = 128;

/// A JSON deserializer over a byte slice or string.
pub struct Deserializer<'de> {
    input: &'de [u8],
    // The same input as text when it is known to be UTF-8 already.
    text: Option<&'de str>,
    index: usize,
    scratch: Vec<u8>,
    remaining_depth: u16,
}

/// A parsed JSON number.
enum Number {
    U64(u64),
    I64(i64),
    F64(f64),
    // "-0" written as an integer: negative zero for floats, zero for integers.
    NegativeZero,
}

/// A parsed string: lent from the input or decoded into the scratch buffer.
enum Reference<'b, 'c> {
    Borrowed(&'b str),
    Copied(&'c str),
}

impl<'de> Deserializer<'de> {
    /// A deserializer over UTF-8 text.
    #[allow(clippy::should_implement_trait)]
    pub fn from_str(input: &'de str) -> Self {
        Deserializer {
            input: input.as_bytes(),
            text: Some(input),
            index: 0,
            scratch: Vec::new(),
            remaining_depth: RECURSION_LIMIT,
        }
    }

    /// A deserializer over bytes; strings in them must be valid UTF-8.
    pub fn from_slice(input: &'de [u8]) -> Self {
        Deserializer {
            input,
            text: None,
            index: 0,
            scratch: Vec::new(),
            remaining_depth: RECURSION_LIMIT,
        }
    }

    /// Checks that only whitespace follows the value that was read.
    pub fn end(&mut self) -> Result<()> {
        match self.parse_whitespace() {
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Ok(()),
        }
    }

    // Line and column of the byte at `index` (or of the end of input).
    fn position(&self, index: usize) -> (usize, usize) {
        let index = index.min(self.input.len());
        let before = &self.input[..index];
        let line = 1 + before.iter().filter(|&&b| b == b'\n').count();
        let line_start = before
            .iter()
            .rposition(|&b| b == b'\n')
            .map_or(0, |p| p + 1);
        if index < self.input.len() {
            (line, index - line_start + 1)
        } else {
            (line, index - line_start)
        }
    }

    fn error(&self, code: ErrorCode) -> Error {
        let (line, column) = self.position(self.index);
        Error::syntax(code, line, column)
    }

    pub(crate) fn fix_position(&self, err: Error) -> Error {
        err.fix_position(|| self.position(self.index))
    }

    #[inline]
    fn peek(&self) -> Option<u8> {
        self.input.get(self.index).copied()
    }

    #[inline]
    fn parse_whitespace(&mut self) -> Option<u8> {
        while let Some(&b) = self.input.get(self.index) {
            match b {
                b' ' | b'\n' | b'\t' | b'\r' => self.index += 1,
                other => return Some(other),
            }
        }
        None
    }

    fn parse_ident(&mut self, ident: &[u8]) -> Result<()> {
        for &expected in ident {
            match self.peek() {
                None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
                Some(b) if b == expected => self.index += 1,
                Some(_) => return Err(self.error(ErrorCode::ExpectedSomeIdent)),
            }
        }
        Ok(())
    }

    fn enter(&mut self) -> Result<()> {
        self.remaining_depth -= 1;
        if self.remaining_depth == 0 {
            return Err(self.error(ErrorCode::RecursionLimitExceeded));
        }
        Ok(())
    }

    fn leave(&mut self) {
        self.remaining_depth += 1;
    }

    // number = [ "-" ] int [ frac ] [ exp ]
    // int = "0" / ( digit1-9 *DIGIT ); frac = "." 1*DIGIT; exp = ("e"/"E") ["-"/"+"] 1*DIGIT
    fn scan_number(&mut self) -> Result<(usize, bool, bool)> {
        let start = self.index;
        let negative = self.peek() == Some(b'-');
        if negative {
            self.index += 1;
        }
        match self.peek() {
            Some(b'0') => {
                self.index += 1;
                if matches!(self.peek(), Some(b'0'..=b'9')) {
                    return Err(self.error(ErrorCode::InvalidNumber));
                }
            }
            Some(b'1'..=b'9') => {
                while matches!(self.peek(), Some(b'0'..=b'9')) {
                    self.index += 1;
                }
            }
            None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(_) => return Err(self.error(ErrorCode::InvalidNumber)),
        }
        let mut is_float = false;
        if self.peek() == Some(b'.') {
            self.index += 1;
            is_float = true;
            self.scan_digits()?;
        }
        if matches!(self.peek(), Some(b'e' | b'E')) {
            self.index += 1;
            is_float = true;
            if matches!(self.peek(), Some(b'+' | b'-')) {
                self.index += 1;
            }
            self.scan_digits()?;
        }
        Ok((start, negative, is_float))
    }

    fn scan_digits(&mut self) -> Result<()> {
        match self.peek() {
            Some(b'0'..=b'9') => {}
            None => return Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(_) => return Err(self.error(ErrorCode::InvalidNumber)),
        }
        while matches!(self.peek(), Some(b'0'..=b'9')) {
            self.index += 1;
        }
        Ok(())
    }

    // The number's text; it is ASCII, having passed the scanner.
    fn number_text(&self, start: usize) -> &'de str {
        std::str::from_utf8(&self.input[start..self.index]).unwrap_or("")
    }

    fn parse_number(&mut self) -> Result<Number> {
        let (start, negative, is_float) = self.scan_number()?;
        if !is_float {
            let digits = &self.input[start + usize::from(negative)..self.index];
            let mut value: u64 = 0;
            let mut overflow = false;
            for &digit in digits {
                match value
                    .checked_mul(10)
                    .and_then(|v| v.checked_add(u64::from(digit - b'0')))
                {
                    Some(v) => value = v,
                    None => {
                        overflow = true;
                        break;
                    }
                }
            }
            if !overflow {
                if !negative {
                    return Ok(Number::U64(value));
                }
                if value == 0 {
                    return Ok(Number::NegativeZero);
                }
                if value <= 1u64 << 63 {
                    return Ok(Number::I64((value as i64).wrapping_neg()));
                }
            }
        }
        self.float_from(start).map(Number::F64)
    }

    fn float_from(&self, start: usize) -> Result<f64> {
        match self.number_text(start).parse::<f64>() {
            Ok(value) if value.is_finite() => Ok(value),
            _ => Err(Error::syntax(
                ErrorCode::NumberOutOfRange,
                self.position(start).0,
                self.position(start).1,
            )),
        }
    }

    fn visit_number<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        match self.parse_number()? {
            Number::U64(v) => visitor.visit_u64(v),
            Number::I64(v) => visitor.visit_i64(v),
            Number::F64(v) => visitor.visit_f64(v),
            Number::NegativeZero => visitor.visit_f64(-0.0),
        }
    }

    fn parse_hex4(&mut self) -> Result<u16> {
        let mut value: u16 = 0;
        for _ in 0..4 {
            let digit = match self.peek() {
                None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                Some(b) => match b {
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

    // The escape after a backslash, appended to the scratch buffer.
    fn parse_escape(&mut self) -> Result<()> {
        let byte = match self.peek() {
            None => return Err(self.error(ErrorCode::EofWhileParsingString)),
            Some(b) => b,
        };
        self.index += 1;
        let decoded = match byte {
            b'"' => b'"',
            b'\\' => b'\\',
            b'/' => b'/',
            b'b' => 0x08,
            b'f' => 0x0c,
            b'n' => b'\n',
            b'r' => b'\r',
            b't' => b'\t',
            b'u' => return self.parse_unicode_escape(),
            _ => {
                self.index -= 1;
                return Err(self.error(ErrorCode::InvalidEscape));
            }
        };
        self.scratch.push(decoded);
        Ok(())
    }

    fn parse_unicode_escape(&mut self) -> Result<()> {
        let first = self.parse_hex4()?;
        let code = match first {
            0xD800..=0xDBFF => {
                if self.input.get(self.index..self.index + 2) != Some(b"\\u") {
                    return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape));
                }
                self.index += 2;
                let second = self.parse_hex4()?;
                if !(0xDC00..=0xDFFF).contains(&second) {
                    return Err(self.error(ErrorCode::LoneLeadingSurrogateInHexEscape));
                }
                0x10000 + ((u32::from(first) - 0xD800) << 10) + (u32::from(second) - 0xDC00)
            }
            0xDC00..=0xDFFF => {
                return Err(self.error(ErrorCode::LoneTrailingSurrogateInHexEscape));
            }
            other => u32::from(other),
        };
        match char::from_u32(code) {
            Some(c) => {
                let mut buf = [0u8; 4];
                self.scratch
                    .extend_from_slice(c.encode_utf8(&mut buf).as_bytes());
                Ok(())
            }
            None => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
        }
    }

    // Reads the string whose opening quote is at the current position.
    fn parse_str<'s>(&'s mut self) -> Result<Reference<'de, 's>> {
        self.index += 1;
        let start = self.index;
        // Fast path: no escapes, the string is lent from the input.
        loop {
            match self.input.get(self.index) {
                None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                Some(b'"') => {
                    let end = self.index;
                    self.index += 1;
                    return self.lend(start, end).map(Reference::Borrowed);
                }
                Some(b'\\') => break,
                Some(&b) if b < 0x20 => {
                    return Err(self.error(ErrorCode::ControlCharacterWhileParsingString))
                }
                Some(_) => self.index += 1,
            }
        }
        self.scratch.clear();
        self.scratch
            .extend_from_slice(&self.input[start..self.index]);
        loop {
            let run_start = self.index;
            loop {
                match self.input.get(self.index) {
                    None => return Err(self.error(ErrorCode::EofWhileParsingString)),
                    Some(b'"') | Some(b'\\') => break,
                    Some(&b) if b < 0x20 => {
                        return Err(self.error(ErrorCode::ControlCharacterWhileParsingString))
                    }
                    Some(_) => self.index += 1,
                }
            }
            let run = &self.input[run_start..self.index];
            self.scratch.extend_from_slice(run);
            if self.input[self.index] == b'"' {
                self.index += 1;
                break;
            }
            self.index += 1;
            self.parse_escape()?;
        }
        match std::str::from_utf8(&self.scratch) {
            Ok(text) => Ok(Reference::Copied(text)),
            Err(_) => Err(self.error(ErrorCode::InvalidUnicodeCodePoint)),
        }
    }

    fn lend(&self, start: usize, end: usize) -> Result<&'de str> {
        match self.text {
            Some(text) => Ok(&text[start..end]),
            None => std::str::from_utf8(&self.input[start..end]).map_err(|e| {
                let (line, column) = self.position(start + e.valid_up_to());
                Error::syntax(ErrorCode::InvalidUnicodeCodePoint, line, column)
            }),
        }
    }

    fn parse_object_colon(&mut self) -> Result<()> {
        match self.parse_whitespace() {
            Some(b':') => {
                self.index += 1;
                Ok(())
            }
            Some(_) => Err(self.error(ErrorCode::ExpectedColon)),
            None => Err(self.error(ErrorCode::EofWhileParsingObject)),
        }
    }

    fn end_seq(&mut self) -> Result<()> {
        match self.parse_whitespace() {
            Some(b']') => {
                self.index += 1;
                Ok(())
            }
            Some(b',') => {
                self.index += 1;
                match self.parse_whitespace() {
                    Some(b']') => Err(self.error(ErrorCode::TrailingComma)),
                    _ => Err(self.error(ErrorCode::TrailingCharacters)),
                }
            }
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Err(self.error(ErrorCode::EofWhileParsingList)),
        }
    }

    fn end_map(&mut self) -> Result<()> {
        match self.parse_whitespace() {
            Some(b'}') => {
                self.index += 1;
                Ok(())
            }
            Some(b',') => {
                self.index += 1;
                match self.parse_whitespace() {
                    Some(b'}') => Err(self.error(ErrorCode::TrailingComma)),
                    _ => Err(self.error(ErrorCode::TrailingCharacters)),
                }
            }
            Some(_) => Err(self.error(ErrorCode::TrailingCharacters)),
            None => Err(self.error(ErrorCode::EofWhileParsingObject)),
        }
    }

    fn visit_array<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter()?;
        self.index += 1;
        let value = visitor.visit_seq(SeqAccess {
            de: &mut *self,
            first: true,
        });
        self.leave();
        let value = value.map_err(|e| self.fix_position(e))?;
        self.end_seq()?;
        Ok(value)
    }

    fn visit_object<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        self.enter()?;
        self.index += 1;
        let value = visitor.visit_map(MapAccess {
            de: &mut *self,
            first: true,
        });
        self.leave();
        let value = value.map_err(|e| self.fix_position(e))?;
        self.end_map()?;
        Ok(value)
    }

    // Builds the "invalid type" error for the value at the current position,
    // naming what the input really holds.
    fn peek_invalid_type(&mut self, exp: &dyn Expected) -> Error {
        let start = self.index;
        let err = match self.peek() {
            Some(b'n') => match self.parse_ident(b"null") {
                Ok(()) => Error::invalid_type(Unexpected::Unit, exp),
                Err(err) => return err,
            },
            Some(b't') => match self.parse_ident(b"true") {
                Ok(()) => Error::invalid_type(Unexpected::Bool(true), exp),
                Err(err) => return err,
            },
            Some(b'f') => match self.parse_ident(b"false") {
                Ok(()) => Error::invalid_type(Unexpected::Bool(false), exp),
                Err(err) => return err,
            },
            Some(b'-' | b'0'..=b'9') => match self.parse_number() {
                Ok(Number::U64(v)) => Error::invalid_type(Unexpected::Unsigned(v), exp),
                Ok(Number::I64(v)) => Error::invalid_type(Unexpected::Signed(v), exp),
                Ok(Number::F64(v)) => Error::invalid_type(Unexpected::Float(v), exp),
                Ok(Number::NegativeZero) => Error::invalid_type(Unexpected::Float(-0.0), exp),
                Err(err) => return err,
            },
            Some(b'"') => match self.parse_str() {
                Ok(Reference::Borrowed(s)) => Error::invalid_type(Unexpected::Str(s), exp),
                Ok(Reference::Copied(s)) => Error::invalid_type(Unexpected::Str(s), exp),
                Err(err) => return err,
            },
            Some(b'[') => Error::invalid_type(Unexpected::Seq, exp),
            Some(b'{') => Error::invalid_type(Unexpected::Map, exp),
            Some(_) => return self.error(ErrorCode::ExpectedSomeValue),
            None => return self.error(ErrorCode::EofWhileParsingValue),
        };
        self.index = start;
        self.fix_position(err)
    }

    // Skips one value, checking its syntax, without building anything.
    fn ignore_value(&mut self) -> Result<()> {
        match self.parse_whitespace() {
            None => Err(self.error(ErrorCode::EofWhileParsingValue)),
            Some(b'n') => self.parse_ident(b"null"),
            Some(b't') => self.parse_ident(b"true"),
            Some(b'f') => self.parse_ident(b"false"),
            Some(b'-' | b'0'..=b'9') => self.scan_number().map(|_| ()),
            Some(b'"') => self.skip_str(),
            Some(b'[') => {
                self.enter()?;
                self.index += 1;
                match self.parse_whitespace() {
                    Some(b']') => {
                        self.index += 1;
                        self.leave();
                        return Ok(());
                    }
                    None => return Err(self.error(ErrorCode::EofWhileParsingList)),
                    Some(_) => {}
                }
                loop {
                    self.ignore_value()?;
                    match self.parse_whitespace() {
                        Some(b',') => {
                            self.index += 1;
                            if self.parse_whitespace() == Some(b']') {
                                return Err(self.error(ErrorCode::TrailingComma));
                            }
                        }
                        Some(b']') => {
                            self.index += 1;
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
                self.index += 1;
                match self.parse_whitespace() {
                    Some(b'}') => {
                        self.index += 1;
                        self.leave();
                        return Ok(());
                    }
                    None => return Err(self.error(ErrorCode::EofWhileParsingObject)),
                    Some(_) => {}
                }
                loop {
                    match self.parse_whitespace() {
                        Some(b'"') => {}
                        None => return Err(self.error(ErrorCode::EofWhileParsingObject)),
                        Some(_) => return Err(self.error(ErrorCode::KeyMustBeAString)),
                    }
                    self.skip_str()?;
                    self.parse_object_colon()?;
                    self.ignore_value()?;
                    match self.parse_whitespace() {
                        Some(b',') => {
                            self.index += 1;
                            if self.parse_whitespace() == Some(b'}') {
                                return Err(self.error(ErrorCode::TrailingComma));
                            }
                        }
                        Some(b'}') => {
                            self.index += 1;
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

    fn skip_str(&mut self) -> Result<()> {
        match self.parse_str() {
            Ok(_) => Ok(()),
            Err(err) => Err(err),
        }
    }

    fn deserialize_integer<V: Visitor<'de>>(&mut self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace() {
            Some(b'-' | b'0'..=b'9') => match self.parse_number()? {
                Number::U64(v) => visitor.visit_u64(v),
                Number::I64(v) => visitor.visit_i64(v),
                Number::F64(v) => visitor.visit_f64(v),
                Number::NegativeZero => visitor.visit_i64(0),
            },
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_wide_integer<V: Visitor<'de>>(
        &mut self,
        signed: bool,
        visitor: V,
    ) -> Result<V::Value> {
        match self.parse_whitespace() {
            Some(b'-' | b'0'..=b'9') => {
                let (start, _, is_float) = self.scan_number()?;
                if is_float {
                    return visitor.visit_f64(self.float_from(start)?);
                }
                let text = self.number_text(start);
                let out_of_range = || {
                    let (line, column) = self.position(start);
                    Error::syntax(ErrorCode::NumberOutOfRange, line, column)
                };
                if signed || text.starts_with('-') {
                    match text.parse::<i128>() {
                        Ok(v) => visitor.visit_i128(v),
                        Err(_) => Err(out_of_range()),
                    }
                } else {
                    match text.parse::<u128>() {
                        Ok(v) => visitor.visit_u128(v),
                        Err(_) => Err(out_of_range()),
                    }
                }
            }
            _ => self.deserialize_any(visitor),
        }
    }
}

impl<'de> de::Deserializer<'de> for &mut Deserializer<'de> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        let result = match self.parse_whitespace() {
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
        result.map_err(|e| self.fix_position(e))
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
        match self.parse_whitespace() {
            Some(b'-' | b'0'..=b'9') => {
                let (start, _, is_float) = self.scan_number()?;
                if !is_float {
                    self.index = start;
                    return self.deserialize_integer(visitor);
                }
                match self.number_text(start).parse::<f32>() {
                    Ok(v) if v.is_finite() => visitor.visit_f32(v),
                    _ => {
                        let (line, column) = self.position(start);
                        Err(Error::syntax(ErrorCode::NumberOutOfRange, line, column))
                    }
                }
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace() {
            Some(b'n') => {
                self.parse_ident(b"null")?;
                visitor.visit_none()
            }
            _ => visitor.visit_some(self),
        }
    }

    fn deserialize_unit<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace() {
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
        _name: &'static str,
        visitor: V,
    ) -> Result<V::Value> {
        visitor.visit_newtype_struct(self)
    }

    fn deserialize_seq<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        match self.parse_whitespace() {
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
        match self.parse_whitespace() {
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
        match self.parse_whitespace() {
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
        match self.parse_whitespace() {
            Some(b'"') => visitor
                .visit_enum(UnitVariantAccess { de: &mut *self })
                .map_err(|e| self.fix_position(e)),
            Some(b'{') => {
                self.enter()?;
                self.index += 1;
                let value = visitor.visit_enum(VariantAccess { de: &mut *self });
                self.leave();
                let value = value.map_err(|e| self.fix_position(e))?;
                match self.parse_whitespace() {
                    Some(b'}') => {
                        self.index += 1;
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

    fn deserialize_ignored_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value> {
        self.ignore_value()?;
        visitor.visit_unit()
    }

    wexel::forward_to_deserialize_any! {
        bool f64 char str string bytes byte_buf identifier
    }
}

struct SeqAccess<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    first: bool,
}

impl<'de> de::SeqAccess<'de> for SeqAccess<'_, 'de> {
    type Error = Error;

    fn next_element_seed<T: DeserializeSeed<'de>>(&mut self, seed: T) -> Result<Option<T::Value>> {
        let peek = match self.de.parse_whitespace() {
            Some(b) => b,
            None => return Err(self.de.error(ErrorCode::EofWhileParsingList)),
        };
        if self.first {
            self.first = false;
            if peek == b']' {
                return Ok(None);
            }
        } else {
            match peek {
                b']' => return Ok(None),
                b',' => {
                    self.de.index += 1;
                    match self.de.parse_whitespace() {
                        Some(b']') => return Err(self.de.error(ErrorCode::TrailingComma)),
                        Some(_) => {}
                        None => return Err(self.de.error(ErrorCode::EofWhileParsingValue)),
                    }
                }
                _ => return Err(self.de.error(ErrorCode::ExpectedListCommaOrEnd)),
            }
        }
        seed.deserialize(&mut *self.de).map(Some)
    }
}

struct MapAccess<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    first: bool,
}

impl<'de> de::MapAccess<'de> for MapAccess<'_, 'de> {
    type Error = Error;

    fn next_key_seed<K: DeserializeSeed<'de>>(&mut self, seed: K) -> Result<Option<K::Value>> {
        let peek = match self.de.parse_whitespace() {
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
                b'}' => return Ok(None),
                b',' => {
                    self.de.index += 1;
                    match self.de.parse_whitespace() {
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
        seed.deserialize(MapKey { de: &mut *self.de }).map(Some)
    }

    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value> {
        self.de.parse_object_colon()?;
        seed.deserialize(&mut *self.de)
    }
}

/// Deserializes an object key: always a string, read as a number, a
/// boolean or a character when the key type asks for one.
struct MapKey<'a, 'de> {
    de: &'a mut Deserializer<'de>,
}

impl<'de> MapKey<'_, 'de> {
    fn visit_key_text<V: Visitor<'de>>(self, visitor: V, kind: KeyKind) -> Result<V::Value> {
        let position = self.de.index;
        let result = match self.de.parse_str()? {
            Reference::Borrowed(s) => visit_key::<V>(s, Some(s), visitor, kind),
            Reference::Copied(s) => visit_key::<V>(s, None, visitor, kind),
        };
        result.map_err(|e| e.fix_position(|| self.de.position(position)))
    }
}

#[derive(Clone, Copy)]
enum KeyKind {
    Text,
    Integer,
    Float,
    Bool,
}

fn visit_key<'de, V: Visitor<'de>>(
    text: &str,
    borrowed: Option<&'de str>,
    visitor: V,
    kind: KeyKind,
) -> Result<V::Value> {
    match kind {
        KeyKind::Integer => {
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

impl<'de> de::Deserializer<'de> for MapKey<'_, 'de> {
    type Error = Error;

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

    wexel::forward_to_deserialize_any! {
        char str string bytes byte_buf unit unit_struct seq tuple tuple_struct map
        struct identifier ignored_any
    }
}

/// An enum written as `"Name"`.
struct UnitVariantAccess<'a, 'de> {
    de: &'a mut Deserializer<'de>,
}

impl<'de> de::EnumAccess<'de> for UnitVariantAccess<'_, 'de> {
    type Error = Error;
    type Variant = Self;
    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self)> {
        let variant = seed.deserialize(&mut *self.de)?;
        Ok((variant, self))
    }
}

impl<'de> de::VariantAccess<'de> for UnitVariantAccess<'_, 'de> {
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
struct VariantAccess<'a, 'de> {
    de: &'a mut Deserializer<'de>,
}

impl<'de> de::EnumAccess<'de> for VariantAccess<'_, 'de> {
    type Error = Error;
    type Variant = Self;
    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self)> {
        match self.de.parse_whitespace() {
            Some(b'"') => {}
            Some(_) => return Err(self.de.error(ErrorCode::KeyMustBeAString)),
            None => return Err(self.de.error(ErrorCode::EofWhileParsingObject)),
        }
        let variant = seed.deserialize(MapKey { de: &mut *self.de })?;
        self.de.parse_object_colon()?;
        Ok((variant, self))
    }
}

impl<'de> de::VariantAccess<'de> for VariantAccess<'_, 'de> {
    type Error = Error;
    fn unit_variant(self) -> Result<()> {
        <()>::deserialize(&mut *self.de)
    }
    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value> {
        seed.deserialize(&mut *self.de)
    }
    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value> {
        self.de.deserialize_seq(visitor)
    }
    fn struct_variant<V: Visitor<'de>>(
        self,
        fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value> {
        self.de.deserialize_struct("", fields, visitor)
    }
}

fn from_trait<'de, T: Deserialize<'de>>(mut de: Deserializer<'de>) -> Result<T> {
    let value = T::deserialize(&mut de).map_err(|e| de.fix_position(e))?;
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
    from_trait(Deserializer::from_str(text))
}

/// Deserializes a `T` from JSON bytes; `&str` fields may borrow from them.
pub fn from_slice<'a, T: Deserialize<'a>>(bytes: &'a [u8]) -> Result<T> {
    from_trait(Deserializer::from_slice(bytes))
}

/// Deserializes a `T` from a reader, which is read to its end first.
pub fn from_reader<R: io::Read, T: de::DeserializeOwned>(mut reader: R) -> Result<T> {
    let mut bytes = Vec::new();
    reader.read_to_end(&mut bytes).map_err(Error::io)?;
    from_slice(&bytes)
}
