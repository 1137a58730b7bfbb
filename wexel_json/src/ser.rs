//! Writing any `Serialize` type as JSON.
//!
//! Conventions: structs become objects in field order, newtype structs
//! their inner value, tuples and tuple structs arrays, unit and `None`
//! `null`; a unit variant is its name as a string and every other variant an
//! object `{"Name": content}`; maps become objects whose keys are strings,
//! integers, booleans or characters written as text; bytes become arrays of
//! numbers; floats are written in their shortest round-trip form, and
//! non-finite floats as `null`.

use std::fmt::Display;
use std::io;

use wexel::ser::{self, Impossible, Serialize};

use crate::error::{Error, Result};
use crate::number::digits::{self, IntegerBuf, INTEGER_TEXT_MAX};
use crate::number::shortest::{format_f32, format_f64, FLOAT_TEXT_MAX};
use crate::read::find_special;

/// How JSON text is laid out: compact or indented.
///
/// Each method writes one piece of syntax; the defaults write compact JSON.
/// A formatter overrides the pieces it lays out differently:
///
/// ```
/// use std::io;
/// use wexel::Serialize;
/// use wexel_json::ser::{Formatter, Serializer};
///
/// // Compact JSON with a space after each comma and colon.
/// struct Airy;
///
/// impl Formatter for Airy {
///     fn begin_array_value<W: ?Sized + io::Write>(&mut self, w: &mut W, first: bool) -> io::Result<()> {
///         if first { Ok(()) } else { w.write_all(b", ") }
///     }
///     fn begin_object_key<W: ?Sized + io::Write>(&mut self, w: &mut W, first: bool) -> io::Result<()> {
///         if first { Ok(()) } else { w.write_all(b", ") }
///     }
///     fn begin_object_value<W: ?Sized + io::Write>(&mut self, w: &mut W) -> io::Result<()> {
///         w.write_all(b": ")
///     }
/// }
///
/// let mut ser = Serializer::with_formatter(Vec::new(), Airy);
/// std::collections::BTreeMap::from([("a", vec![1, 2]), ("b", vec![])])
///     .serialize(&mut ser)
///     .unwrap();
/// assert_eq!(ser.into_inner(), br#"{"a": [1, 2], "b": []}"#);
/// ```
pub trait Formatter {
    /// Writes `null`.
    fn write_null<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"null")
    }
    /// Writes `true` or `false`.
    fn write_bool<W: ?Sized + io::Write>(&mut self, writer: &mut W, value: bool) -> io::Result<()> {
        writer.write_all(if value { b"true" } else { b"false" })
    }
    /// Writes an integer given as its decimal digits.
    fn write_integer<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        digits: &[u8],
    ) -> io::Result<()> {
        writer.write_all(digits)
    }
    /// Writes a finite `f64` as its shortest round-trip text, laid out as
    /// Rust's `{:?}` lays it out (`1.0`, `0.1`, `1e16`, `1.5e-7`).
    ///
    /// ```
    /// use wexel_json::ser::{CompactFormatter, Formatter};
    ///
    /// let mut out = Vec::new();
    /// for x in [1.0, 0.1, 1e16, 1.5e-7, -0.0] {
    ///     CompactFormatter.write_f64(&mut out, x).unwrap();
    ///     out.push(b' ');
    /// }
    /// assert_eq!(out, b"1.0 0.1 1e16 1.5e-7 -0.0 ");
    /// ```
    fn write_f64<W: ?Sized + io::Write>(&mut self, writer: &mut W, value: f64) -> io::Result<()> {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        let length = format_f64(value, &mut buf);
        writer.write_all(&buf[..length])
    }
    /// Writes a finite `f32` as its shortest round-trip text, laid out as
    /// `write_f64` does.
    ///
    /// ```
    /// use wexel_json::ser::{CompactFormatter, Formatter};
    ///
    /// let mut out = Vec::new();
    /// CompactFormatter.write_f32(&mut out, 0.3).unwrap();
    /// assert_eq!(out, b"0.3");
    /// ```
    fn write_f32<W: ?Sized + io::Write>(&mut self, writer: &mut W, value: f32) -> io::Result<()> {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        let length = format_f32(value, &mut buf);
        writer.write_all(&buf[..length])
    }
    /// Writes the opening quote of a string.
    fn begin_string<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"\"")
    }
    /// Writes the closing quote of a string.
    fn end_string<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"\"")
    }
    /// Writes a run of string content that needs no escaping.
    fn write_string_fragment<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        fragment: &str,
    ) -> io::Result<()> {
        writer.write_all(fragment.as_bytes())
    }
    /// Writes the escape of one character of string content.
    fn write_char_escape<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        byte: u8,
    ) -> io::Result<()> {
        let escape: &[u8] = match byte {
            b'"' => b"\\\"",
            b'\\' => b"\\\\",
            b'\n' => b"\\n",
            b'\r' => b"\\r",
            b'\t' => b"\\t",
            0x08 => b"\\b",
            0x0c => b"\\f",
            _ => {
                const HEX: &[u8; 16] = b"0123456789abcdef";
                let bytes = [
                    b'\\',
                    b'u',
                    b'0',
                    b'0',
                    HEX[usize::from(byte >> 4)],
                    HEX[usize::from(byte & 0xf)],
                ];
                return writer.write_all(&bytes);
            }
        };
        writer.write_all(escape)
    }
    /// Writes `[`.
    fn begin_array<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"[")
    }
    /// Writes `]`.
    fn end_array<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"]")
    }
    /// Writes what precedes an array element (a comma unless it is the first).
    fn begin_array_value<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        first: bool,
    ) -> io::Result<()> {
        if first {
            Ok(())
        } else {
            writer.write_all(b",")
        }
    }
    /// Called after an array element.
    fn end_array_value<W: ?Sized + io::Write>(&mut self, _writer: &mut W) -> io::Result<()> {
        Ok(())
    }
    /// Writes `{`.
    fn begin_object<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"{")
    }
    /// Writes `}`.
    fn end_object<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"}")
    }
    /// Writes what precedes an object key (a comma unless it is the first).
    fn begin_object_key<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        first: bool,
    ) -> io::Result<()> {
        if first {
            Ok(())
        } else {
            writer.write_all(b",")
        }
    }
    /// Writes what separates a key from its value.
    fn begin_object_value<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b":")
    }
    /// Called after an object value.
    fn end_object_value<W: ?Sized + io::Write>(&mut self, _writer: &mut W) -> io::Result<()> {
        Ok(())
    }
}

/// Writes JSON without any whitespace.
///
/// ```
/// use wexel::Serialize;
/// use wexel_json::ser::{CompactFormatter, Serializer};
///
/// let mut ser = Serializer::with_formatter(Vec::new(), CompactFormatter);
/// (1, [true]).serialize(&mut ser).unwrap();
/// assert_eq!(ser.into_inner(), b"[1,[true]]");
/// ```
#[derive(Clone, Copy, Debug, Default)]
pub struct CompactFormatter;

impl Formatter for CompactFormatter {}

/// Writes JSON with one element or entry per line, indented; empty arrays
/// and objects stay on their line.
///
/// ```
/// use wexel::Serialize;
/// use wexel_json::ser::{PrettyFormatter, Serializer};
///
/// let mut ser = Serializer::with_formatter(Vec::new(), PrettyFormatter::new());
/// (1, [0u8; 0]).serialize(&mut ser).unwrap();
/// assert_eq!(ser.into_inner(), b"[\n  1,\n  []\n]");
/// ```
#[derive(Clone, Debug)]
pub struct PrettyFormatter<'a> {
    current_indent: usize,
    has_value: bool,
    indent: &'a [u8],
}

impl<'a> PrettyFormatter<'a> {
    /// Indents by two spaces.
    ///
    /// ```
    /// use wexel::Serialize;
    /// use wexel_json::ser::{PrettyFormatter, Serializer};
    ///
    /// let mut ser = Serializer::with_formatter(Vec::new(), PrettyFormatter::new());
    /// [[1]].serialize(&mut ser).unwrap();
    /// assert_eq!(ser.into_inner(), b"[\n  [\n    1\n  ]\n]");
    /// ```
    pub fn new() -> Self {
        PrettyFormatter::with_indent(b"  ")
    }

    /// Indents by the given bytes.
    ///
    /// ```
    /// use wexel::Serialize;
    /// use wexel_json::ser::{PrettyFormatter, Serializer};
    ///
    /// let mut ser = Serializer::with_formatter(Vec::new(), PrettyFormatter::with_indent(b"\t"));
    /// [1, 2].serialize(&mut ser).unwrap();
    /// assert_eq!(ser.into_inner(), b"[\n\t1,\n\t2\n]");
    /// ```
    pub fn with_indent(indent: &'a [u8]) -> Self {
        PrettyFormatter {
            current_indent: 0,
            has_value: false,
            indent,
        }
    }

    fn newline_and_indent<W: ?Sized + io::Write>(&self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b"\n")?;
        for _ in 0..self.current_indent {
            writer.write_all(self.indent)?;
        }
        Ok(())
    }
}

impl Default for PrettyFormatter<'_> {
    fn default() -> Self {
        PrettyFormatter::new()
    }
}

impl Formatter for PrettyFormatter<'_> {
    fn begin_array<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        self.current_indent += 1;
        self.has_value = false;
        writer.write_all(b"[")
    }
    fn end_array<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        self.current_indent -= 1;
        if self.has_value {
            self.newline_and_indent(writer)?;
        }
        writer.write_all(b"]")
    }
    fn begin_array_value<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        first: bool,
    ) -> io::Result<()> {
        if !first {
            writer.write_all(b",")?;
        }
        self.newline_and_indent(writer)
    }
    fn end_array_value<W: ?Sized + io::Write>(&mut self, _writer: &mut W) -> io::Result<()> {
        self.has_value = true;
        Ok(())
    }
    fn begin_object<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        self.current_indent += 1;
        self.has_value = false;
        writer.write_all(b"{")
    }
    fn end_object<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        self.current_indent -= 1;
        if self.has_value {
            self.newline_and_indent(writer)?;
        }
        writer.write_all(b"}")
    }
    fn begin_object_key<W: ?Sized + io::Write>(
        &mut self,
        writer: &mut W,
        first: bool,
    ) -> io::Result<()> {
        if !first {
            writer.write_all(b",")?;
        }
        self.newline_and_indent(writer)
    }
    fn begin_object_value<W: ?Sized + io::Write>(&mut self, writer: &mut W) -> io::Result<()> {
        writer.write_all(b": ")
    }
    fn end_object_value<W: ?Sized + io::Write>(&mut self, _writer: &mut W) -> io::Result<()> {
        self.has_value = true;
        Ok(())
    }
}

/// A JSON serializer writing into `W`, laid out by `F`.
///
/// ```
/// use wexel::Serialize;
///
/// let mut ser = wexel_json::Serializer::new(Vec::new());
/// ("x", 1.5, -0.0, f64::NAN).serialize(&mut ser).unwrap();
/// assert_eq!(ser.into_inner(), br#"["x",1.5,-0.0,null]"#);
/// ```
pub struct Serializer<W, F = CompactFormatter> {
    writer: W,
    formatter: F,
}

impl<W: io::Write> Serializer<W> {
    /// A serializer writing compact JSON.
    ///
    /// ```
    /// use wexel::Serialize;
    ///
    /// let mut out = Vec::new();
    /// vec![Some(1), None].serialize(&mut wexel_json::Serializer::new(&mut out)).unwrap();
    /// assert_eq!(out, b"[1,null]");
    /// ```
    pub fn new(writer: W) -> Self {
        Serializer::with_formatter(writer, CompactFormatter)
    }
}

impl<'a, W: io::Write> Serializer<W, PrettyFormatter<'a>> {
    /// A serializer writing indented JSON, two spaces per level.
    ///
    /// ```
    /// use wexel::Serialize;
    ///
    /// let mut out = Vec::new();
    /// [1].serialize(&mut wexel_json::Serializer::pretty(&mut out)).unwrap();
    /// assert_eq!(out, b"[\n  1\n]");
    /// ```
    pub fn pretty(writer: W) -> Self {
        Serializer::with_formatter(writer, PrettyFormatter::new())
    }
}

impl<W: io::Write, F: Formatter> Serializer<W, F> {
    /// A serializer writing with the given formatter.
    ///
    /// ```
    /// use wexel::Serialize;
    /// use wexel_json::ser::{PrettyFormatter, Serializer};
    ///
    /// let mut ser = Serializer::with_formatter(Vec::new(), PrettyFormatter::with_indent(b"    "));
    /// [1].serialize(&mut ser).unwrap();
    /// assert_eq!(ser.into_inner(), b"[\n    1\n]");
    /// ```
    pub fn with_formatter(writer: W, formatter: F) -> Self {
        Serializer { writer, formatter }
    }

    /// Gives back the writer.
    ///
    /// ```
    /// use wexel::Serialize;
    ///
    /// let mut ser = wexel_json::Serializer::new(Vec::new());
    /// true.serialize(&mut ser).unwrap();
    /// assert_eq!(ser.into_inner(), b"true");
    /// ```
    pub fn into_inner(self) -> W {
        self.writer
    }

    fn write_str(&mut self, value: &str) -> Result<()> {
        format_escaped_str(&mut self.writer, &mut self.formatter, value).map_err(Error::io)
    }

    fn write_integer(&mut self, digits: &[u8]) -> Result<()> {
        self.formatter
            .write_integer(&mut self.writer, digits)
            .map_err(Error::io)
    }
}

pub(crate) fn format_escaped_str<W, F>(
    writer: &mut W,
    formatter: &mut F,
    value: &str,
) -> io::Result<()>
where
    W: ?Sized + io::Write,
    F: ?Sized + Formatter,
{
    formatter.begin_string(writer)?;
    let bytes = value.as_bytes();
    let mut start = 0;
    loop {
        // Quotes, backslashes and control characters need an escape; the
        // runs between them go out as they are.
        let index = find_special(bytes, start);
        if start < index {
            formatter.write_string_fragment(writer, &value[start..index])?;
        }
        match bytes.get(index) {
            Some(&byte) => {
                formatter.write_char_escape(writer, byte)?;
                start = index + 1;
            }
            None => break,
        }
    }
    formatter.end_string(writer)
}

/// Writes the `serialize_i8` to `serialize_u128` methods of a serializer:
/// each turns its integer into decimal digits, widened to 64 bits where the
/// type is narrower, and hands them to `self.$write`.
macro_rules! serialize_integers {
    ($write:ident) => {
        serialize_integers! {
            $write:
            serialize_i8(i8) by i64_text,
            serialize_i16(i16) by i64_text,
            serialize_i32(i32) by i64_text,
            serialize_i64(i64) by i64_text,
            serialize_i128(i128) by i128_text,
            serialize_u8(u8) by u64_text,
            serialize_u16(u16) by u64_text,
            serialize_u32(u32) by u64_text,
            serialize_u64(u64) by u64_text,
            serialize_u128(u128) by u128_text,
        }
    };
    ($write:ident: $($method:ident($ty:ty) by $digits:ident,)*) => {$(
        #[inline]
        fn $method(self, value: $ty) -> Result<()> {
            let mut buf: IntegerBuf = [0; INTEGER_TEXT_MAX];
            self.$write(digits::$digits(value.into(), &mut buf))
        }
    )*};
}

/// Where a compound value is: before its first element or after one.
#[derive(Clone, Copy, PartialEq, Eq)]
enum State {
    Empty,
    First,
    Rest,
}

/// The state of an array or object being written: what the
/// [`Serializer`]'s `serialize_seq`, `serialize_map`, `serialize_struct` and
/// the like hand out.
///
/// ```
/// use wexel::ser::{SerializeMap, Serializer as _};
///
/// let mut ser = wexel_json::Serializer::new(Vec::new());
/// let mut map = (&mut ser).serialize_map(None).unwrap();
/// map.serialize_entry("k", &[1, 2]).unwrap();
/// map.end().unwrap();
/// assert_eq!(ser.into_inner(), br#"{"k":[1,2]}"#);
/// ```
pub struct Compound<'a, W, F> {
    ser: &'a mut Serializer<W, F>,
    state: State,
    // Closes the object wrapped around a tuple or struct variant.
    variant: bool,
}

impl<'a, W: io::Write, F: Formatter> ser::Serializer for &'a mut Serializer<W, F> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Compound<'a, W, F>;
    type SerializeTuple = Compound<'a, W, F>;
    type SerializeTupleStruct = Compound<'a, W, F>;
    type SerializeTupleVariant = Compound<'a, W, F>;
    type SerializeMap = Compound<'a, W, F>;
    type SerializeStruct = Compound<'a, W, F>;
    type SerializeStructVariant = Compound<'a, W, F>;

    fn serialize_bool(self, value: bool) -> Result<()> {
        self.formatter
            .write_bool(&mut self.writer, value)
            .map_err(Error::io)
    }
    serialize_integers!(write_integer);
    #[inline]
    fn serialize_f32(self, value: f32) -> Result<()> {
        if value.is_finite() {
            self.formatter
                .write_f32(&mut self.writer, value)
                .map_err(Error::io)
        } else {
            self.formatter
                .write_null(&mut self.writer)
                .map_err(Error::io)
        }
    }
    #[inline]
    fn serialize_f64(self, value: f64) -> Result<()> {
        if value.is_finite() {
            self.formatter
                .write_f64(&mut self.writer, value)
                .map_err(Error::io)
        } else {
            self.formatter
                .write_null(&mut self.writer)
                .map_err(Error::io)
        }
    }
    fn serialize_char(self, value: char) -> Result<()> {
        self.write_str(value.encode_utf8(&mut [0u8; 4]))
    }
    fn serialize_str(self, value: &str) -> Result<()> {
        self.write_str(value)
    }
    fn serialize_bytes(self, value: &[u8]) -> Result<()> {
        use ser::SerializeSeq;
        let mut seq = self.serialize_seq(Some(value.len()))?;
        for byte in value {
            seq.serialize_element(byte)?;
        }
        seq.end()
    }
    fn serialize_none(self) -> Result<()> {
        self.serialize_unit()
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<()> {
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<()> {
        self.formatter
            .write_null(&mut self.writer)
            .map_err(Error::io)
    }
    fn serialize_unit_struct(self, _name: &'static str) -> Result<()> {
        self.serialize_unit()
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
    ) -> Result<()> {
        self.write_str(variant)
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<()> {
        #[cfg(feature = "raw_value")]
        if name == crate::raw::TOKEN {
            return value.serialize(RawValueWriter { ser: self });
        }
        let _ = name;
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<()> {
        self.begin_variant(variant)?;
        value.serialize(&mut *self)?;
        self.formatter
            .end_object_value(&mut self.writer)
            .map_err(Error::io)?;
        self.formatter
            .end_object(&mut self.writer)
            .map_err(Error::io)
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<Compound<'a, W, F>> {
        self.formatter
            .begin_array(&mut self.writer)
            .map_err(Error::io)?;
        if len == Some(0) {
            self.formatter
                .end_array(&mut self.writer)
                .map_err(Error::io)?;
            Ok(Compound {
                ser: self,
                state: State::Empty,
                variant: false,
            })
        } else {
            Ok(Compound {
                ser: self,
                state: State::First,
                variant: false,
            })
        }
    }
    fn serialize_tuple(self, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_seq(Some(len))
    }
    fn serialize_tuple_struct(self, _name: &'static str, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_seq(Some(len))
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Compound<'a, W, F>> {
        self.begin_variant(variant)?;
        let mut compound = self.serialize_seq(Some(len))?;
        compound.variant = true;
        Ok(compound)
    }
    fn serialize_map(self, len: Option<usize>) -> Result<Compound<'a, W, F>> {
        self.formatter
            .begin_object(&mut self.writer)
            .map_err(Error::io)?;
        if len == Some(0) {
            self.formatter
                .end_object(&mut self.writer)
                .map_err(Error::io)?;
            Ok(Compound {
                ser: self,
                state: State::Empty,
                variant: false,
            })
        } else {
            Ok(Compound {
                ser: self,
                state: State::First,
                variant: false,
            })
        }
    }
    fn serialize_struct(self, _name: &'static str, len: usize) -> Result<Compound<'a, W, F>> {
        self.serialize_map(Some(len))
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Compound<'a, W, F>> {
        self.begin_variant(variant)?;
        let mut compound = self.serialize_map(Some(len))?;
        compound.variant = true;
        Ok(compound)
    }
    fn collect_str<T: ?Sized + Display>(self, value: &T) -> Result<()> {
        self.write_str(&value.to_string())
    }
}

impl<W: io::Write, F: Formatter> Serializer<W, F> {
    // Writes `{"variant":` around the content of a non-unit variant.
    fn begin_variant(&mut self, variant: &str) -> Result<()> {
        self.formatter
            .begin_object(&mut self.writer)
            .map_err(Error::io)?;
        self.formatter
            .begin_object_key(&mut self.writer, true)
            .map_err(Error::io)?;
        self.write_str(variant)?;
        self.formatter
            .begin_object_value(&mut self.writer)
            .map_err(Error::io)
    }

    fn end_variant(&mut self) -> Result<()> {
        self.formatter
            .end_object_value(&mut self.writer)
            .map_err(Error::io)?;
        self.formatter
            .end_object(&mut self.writer)
            .map_err(Error::io)
    }
}

impl<W: io::Write, F: Formatter> Compound<'_, W, F> {
    fn element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.ser
            .formatter
            .begin_array_value(&mut self.ser.writer, self.state == State::First)
            .map_err(Error::io)?;
        self.state = State::Rest;
        value.serialize(&mut *self.ser)?;
        self.ser
            .formatter
            .end_array_value(&mut self.ser.writer)
            .map_err(Error::io)
    }

    fn end_array(self) -> Result<()> {
        if self.state != State::Empty {
            self.ser
                .formatter
                .end_array(&mut self.ser.writer)
                .map_err(Error::io)?;
        }
        if self.variant {
            self.ser.end_variant()?;
        }
        Ok(())
    }

    fn key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<()> {
        self.ser
            .formatter
            .begin_object_key(&mut self.ser.writer, self.state == State::First)
            .map_err(Error::io)?;
        self.state = State::Rest;
        key.serialize(MapKeySerializer {
            ser: &mut *self.ser,
        })?;
        self.ser
            .formatter
            .begin_object_value(&mut self.ser.writer)
            .map_err(Error::io)
    }

    fn value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        value.serialize(&mut *self.ser)?;
        self.ser
            .formatter
            .end_object_value(&mut self.ser.writer)
            .map_err(Error::io)
    }

    fn end_object(self) -> Result<()> {
        if self.state != State::Empty {
            self.ser
                .formatter
                .end_object(&mut self.ser.writer)
                .map_err(Error::io)?;
        }
        if self.variant {
            self.ser.end_variant()?;
        }
        Ok(())
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeSeq for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }
    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeTuple for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }
    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeTupleStruct for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }
    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeTupleVariant for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.element(value)
    }
    fn end(self) -> Result<()> {
        self.end_array()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeMap for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<()> {
        self.key(key)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<()> {
        self.value(value)
    }
    fn end(self) -> Result<()> {
        self.end_object()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeStruct for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<()> {
        self.key(key)?;
        self.value(value)
    }
    fn end(self) -> Result<()> {
        self.end_object()
    }
}

impl<W: io::Write, F: Formatter> ser::SerializeStructVariant for Compound<'_, W, F> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<()> {
        self.key(key)?;
        self.value(value)
    }
    fn end(self) -> Result<()> {
        self.end_object()
    }
}

/// Writes the text of a raw value as it is; the raw value hands it over as
/// a string, and nothing else is accepted.
#[cfg(feature = "raw_value")]
struct RawValueWriter<'a, W, F> {
    ser: &'a mut Serializer<W, F>,
}

#[cfg(feature = "raw_value")]
impl<W: io::Write, F: Formatter> RawValueWriter<'_, W, F> {
    fn not_text() -> Error {
        Error::message(String::from("a raw value is written from its text only"))
    }
}

#[cfg(feature = "raw_value")]
macro_rules! not_raw_text {
    ($($method:ident($($arg:ty),*);)*) => {$(
        fn $method(self, $(_: $arg),*) -> Result<()> {
            Err(Self::not_text())
        }
    )*};
}

#[cfg(feature = "raw_value")]
impl<W: io::Write, F: Formatter> ser::Serializer for RawValueWriter<'_, W, F> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Impossible<(), Error>;
    type SerializeTuple = Impossible<(), Error>;
    type SerializeTupleStruct = Impossible<(), Error>;
    type SerializeTupleVariant = Impossible<(), Error>;
    type SerializeMap = Impossible<(), Error>;
    type SerializeStruct = Impossible<(), Error>;
    type SerializeStructVariant = Impossible<(), Error>;

    fn serialize_str(self, text: &str) -> Result<()> {
        self.ser
            .writer
            .write_all(text.as_bytes())
            .map_err(Error::io)
    }
    not_raw_text! {
        serialize_bool(bool);
        serialize_i8(i8);
        serialize_i16(i16);
        serialize_i32(i32);
        serialize_i64(i64);
        serialize_i128(i128);
        serialize_u8(u8);
        serialize_u16(u16);
        serialize_u32(u32);
        serialize_u64(u64);
        serialize_u128(u128);
        serialize_f32(f32);
        serialize_f64(f64);
        serialize_char(char);
        serialize_bytes(&[u8]);
        serialize_none();
        serialize_unit();
        serialize_unit_struct(&'static str);
        serialize_unit_variant(&'static str, u32, &'static str);
    }
    fn serialize_some<T: ?Sized + Serialize>(self, _value: &T) -> Result<()> {
        Err(Self::not_text())
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _value: &T,
    ) -> Result<()> {
        Err(Self::not_text())
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _value: &T,
    ) -> Result<()> {
        Err(Self::not_text())
    }
    fn serialize_seq(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_tuple(self, _len: usize) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_tuple_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_map(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_struct(self, _name: &'static str, _len: usize) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(Self::not_text())
    }
    fn collect_str<T: ?Sized + Display>(self, value: &T) -> Result<()> {
        self.serialize_str(&value.to_string())
    }
}

pub(crate) fn key_must_be_a_string() -> Error {
    Error::message(String::from(
        "key must be a string, an integer, a boolean or a char",
    ))
}

/// Writes an object key: strings as they are, integers, booleans and
/// characters as their text, unit variants as their name.
struct MapKeySerializer<'a, W, F> {
    ser: &'a mut Serializer<W, F>,
}

impl<W: io::Write, F: Formatter> MapKeySerializer<'_, W, F> {
    fn quoted_integer(self, digits: &[u8]) -> Result<()> {
        let ser = self.ser;
        ser.formatter
            .begin_string(&mut ser.writer)
            .map_err(Error::io)?;
        ser.formatter
            .write_integer(&mut ser.writer, digits)
            .map_err(Error::io)?;
        ser.formatter.end_string(&mut ser.writer).map_err(Error::io)
    }
}

impl<W: io::Write, F: Formatter> ser::Serializer for MapKeySerializer<'_, W, F> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Impossible<(), Error>;
    type SerializeTuple = Impossible<(), Error>;
    type SerializeTupleStruct = Impossible<(), Error>;
    type SerializeTupleVariant = Impossible<(), Error>;
    type SerializeMap = Impossible<(), Error>;
    type SerializeStruct = Impossible<(), Error>;
    type SerializeStructVariant = Impossible<(), Error>;

    fn serialize_str(self, value: &str) -> Result<()> {
        self.ser.write_str(value)
    }
    fn serialize_char(self, value: char) -> Result<()> {
        self.ser.write_str(value.encode_utf8(&mut [0u8; 4]))
    }
    fn serialize_bool(self, value: bool) -> Result<()> {
        self.ser.write_str(if value { "true" } else { "false" })
    }
    serialize_integers!(quoted_integer);
    fn serialize_f32(self, _value: f32) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_f64(self, _value: f64) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_bytes(self, _value: &[u8]) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_none(self) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_some<T: ?Sized + Serialize>(self, _value: &T) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_unit(self) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_unit_struct(self, _name: &'static str) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_unit_variant(
        self,
        _name: &'static str,
        _index: u32,
        variant: &'static str,
    ) -> Result<()> {
        self.ser.write_str(variant)
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        value: &T,
    ) -> Result<()> {
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _value: &T,
    ) -> Result<()> {
        Err(key_must_be_a_string())
    }
    fn serialize_seq(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_tuple(self, _len: usize) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_tuple_struct(
        self,
        _name: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_tuple_variant(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_map(self, _len: Option<usize>) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_struct(self, _name: &'static str, _len: usize) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn serialize_struct_variant(
        self,
        _name: &'static str,
        _index: u32,
        _variant: &'static str,
        _len: usize,
    ) -> Result<Impossible<(), Error>> {
        Err(key_must_be_a_string())
    }
    fn collect_str<T: ?Sized + Display>(self, value: &T) -> Result<()> {
        self.ser.write_str(&value.to_string())
    }
}

/// Writes `value` as compact JSON into `writer`, which is written to as
/// the text is made (wrap slow writers in a `BufWriter`).
///
/// ```
/// let mut out = Vec::new();
/// wexel_json::to_writer(&mut out, &[("a", 1)]).unwrap();
/// assert_eq!(out, br#"[["a",1]]"#);
/// ```
pub fn to_writer<W: io::Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut ser = Serializer::new(writer);
    value.serialize(&mut ser)
}

/// Writes `value` as indented JSON into `writer`.
///
/// ```
/// let mut out = Vec::new();
/// wexel_json::to_writer_pretty(&mut out, &std::collections::BTreeMap::from([("a", 1)])).unwrap();
/// assert_eq!(out, b"{\n  \"a\": 1\n}");
/// ```
pub fn to_writer_pretty<W: io::Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut ser = Serializer::pretty(writer);
    value.serialize(&mut ser)
}

/// Serializes `value` as compact JSON bytes.
///
/// ```
/// assert_eq!(wexel_json::to_vec(&[1.0, 0.5]).unwrap(), b"[1.0,0.5]");
/// ```
pub fn to_vec<T: ?Sized + Serialize>(value: &T) -> Result<Vec<u8>> {
    let mut bytes = Vec::with_capacity(128);
    to_writer(&mut bytes, value)?;
    Ok(bytes)
}

/// Serializes `value` as indented JSON bytes.
///
/// ```
/// assert_eq!(wexel_json::to_vec_pretty(&[1]).unwrap(), b"[\n  1\n]");
/// ```
pub fn to_vec_pretty<T: ?Sized + Serialize>(value: &T) -> Result<Vec<u8>> {
    let mut bytes = Vec::with_capacity(128);
    to_writer_pretty(&mut bytes, value)?;
    Ok(bytes)
}

/// Serializes `value` as a compact JSON string.
///
/// ```
/// assert_eq!(wexel_json::to_string(&(1, "a", None::<u8>)).unwrap(), r#"[1,"a",null]"#);
/// ```
pub fn to_string<T: ?Sized + Serialize>(value: &T) -> Result<String> {
    let bytes = to_vec(value)?;
    String::from_utf8(bytes).map_err(|e| Error::message(e.to_string()))
}

/// Serializes `value` as an indented JSON string.
///
/// ```
/// assert_eq!(
///     wexel_json::to_string_pretty(&(1, [2])).unwrap(),
///     "[\n  1,\n  [\n    2\n  ]\n]"
/// );
/// ```
pub fn to_string_pretty<T: ?Sized + Serialize>(value: &T) -> Result<String> {
    let bytes = to_vec_pretty(value)?;
    String::from_utf8(bytes).map_err(|e| Error::message(e.to_string()))
}
