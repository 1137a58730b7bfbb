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
    fn write_f64<W: ?Sized + io::Write>(&mut self, writer: &mut W, value: f64) -> io::Result<()> {
        let mut buf = [0u8; FLOAT_TEXT_MAX];
        let length = format_f64(value, &mut buf);
        writer.write_all(&buf[..length])
    }
    /// Writes a finite `f32` as its shortest round-trip text, laid out as
    /// `write_f64` does.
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
#[derive(Clone, Copy, Debug, Default)]
pub struct CompactFormatter;

impl Formatter for CompactFormatter {}

/// Writes JSON with one element or entry per line, indented.
#[derive(Clone, Debug)]
pub struct PrettyFormatter<'a> {
    current_indent: usize,
    has_value: bool,
    indent: &'a [u8],
}

impl<'a> PrettyFormatter<'a> {
    /// Indents by two spaces.
    pub fn new() -> Self {
        PrettyFormatter::with_indent(b"  ")
    }

    /// Indents by the given bytes.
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

/// A JSON serializer writing into `W`.
pub struct Serializer<W, F = CompactFormatter> {
    writer: W,
    formatter: F,
}

impl<W: io::Write> Serializer<W> {
    /// A serializer writing compact JSON.
    pub fn new(writer: W) -> Self {
        Serializer::with_formatter(writer, CompactFormatter)
    }
}

impl<'a, W: io::Write> Serializer<W, PrettyFormatter<'a>> {
    /// A serializer writing indented JSON.
    pub fn pretty(writer: W) -> Self {
        Serializer::with_formatter(writer, PrettyFormatter::new())
    }
}

impl<W: io::Write, F: Formatter> Serializer<W, F> {
    /// A serializer writing with the given formatter.
    pub fn with_formatter(writer: W, formatter: F) -> Self {
        Serializer { writer, formatter }
    }

    /// Gives back the writer.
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

fn format_escaped_str<W, F>(writer: &mut W, formatter: &mut F, value: &str) -> io::Result<()>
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

/// The state of an array or object being written.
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
        _name: &'static str,
        value: &T,
    ) -> Result<()> {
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

/// Writes `value` as compact JSON into `writer`.
pub fn to_writer<W: io::Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut ser = Serializer::new(writer);
    value.serialize(&mut ser)
}

/// Writes `value` as indented JSON into `writer`.
pub fn to_writer_pretty<W: io::Write, T: ?Sized + Serialize>(writer: W, value: &T) -> Result<()> {
    let mut ser = Serializer::pretty(writer);
    value.serialize(&mut ser)
}

/// Serializes `value` as compact JSON bytes.
pub fn to_vec<T: ?Sized + Serialize>(value: &T) -> Result<Vec<u8>> {
    let mut bytes = Vec::with_capacity(128);
    to_writer(&mut bytes, value)?;
    Ok(bytes)
}

/// Serializes `value` as indented JSON bytes.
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
pub fn to_string_pretty<T: ?Sized + Serialize>(value: &T) -> Result<String> {
    let bytes = to_vec_pretty(value)?;
    String::from_utf8(bytes).map_err(|e| Error::message(e.to_string()))
}
