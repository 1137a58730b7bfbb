//! A serializer that records the tokens a value produces.
//!
//! Recording never stops at the first difference: the whole actual sequence
//! is kept so that a failing assertion can show it next to the expected one.
//! The expected tokens are consulted only to choose between the two forms of
//! enum variants (`Token::UnitVariant` ... or `Token::Enum` followed by the
//! variant name).

use std::fmt;

use wexel::ser::{
    self, Serialize, SerializeMap, SerializeSeq, SerializeStruct, SerializeStructVariant,
    SerializeTuple, SerializeTupleStruct, SerializeTupleVariant,
};

use crate::error::Error;
use crate::token::{same_token, Token};

/// One recorded token; strings and bytes are owned copies of what the value
/// passed in.
pub(crate) enum Actual {
    Token(Token),
    Str(String),
    Bytes(Vec<u8>),
}

impl Actual {
    pub(crate) fn matches(&self, expected: &Token) -> bool {
        match (self, expected) {
            (Actual::Token(actual), expected) => same_token(actual, expected),
            (Actual::Str(s), Token::Str(t) | Token::BorrowedStr(t) | Token::String(t)) => s == t,
            (Actual::Bytes(b), Token::Bytes(t) | Token::BorrowedBytes(t) | Token::ByteBuf(t)) => {
                b == t
            }
            _ => false,
        }
    }
}

impl fmt::Display for Actual {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Actual::Token(token) => write!(formatter, "{}", token),
            Actual::Str(s) => write!(formatter, "Token::Str({:?})", s),
            Actual::Bytes(b) => write!(formatter, "Token::Bytes({:?})", b),
        }
    }
}

/// Records the tokens of a value; see the module documentation.
pub(crate) struct Serializer<'a> {
    expected: &'a [Token],
    pub(crate) actual: Vec<Actual>,
    human_readable: bool,
}

impl<'a> Serializer<'a> {
    pub(crate) fn new(expected: &'a [Token], human_readable: bool) -> Self {
        Serializer {
            expected,
            actual: Vec::new(),
            human_readable,
        }
    }

    fn push(&mut self, token: Token) {
        self.actual.push(Actual::Token(token));
    }

    // The expected tokens ask for the general enum form at this point.
    fn wants_enum_form(&self) -> bool {
        matches!(
            self.expected.get(self.actual.len()),
            Some(Token::Enum { .. })
        )
    }

    fn begin_enum(&mut self, name: &'static str, variant: &'static str) {
        self.push(Token::Enum { name });
        self.actual.push(Actual::Str(variant.to_owned()));
    }
}

/// State of a compound value: the token that closes it.
pub(crate) struct Compound<'s, 'a> {
    ser: &'s mut Serializer<'a>,
    end: Token,
}

impl<'s, 'a> ser::Serializer for &'s mut Serializer<'a> {
    type Ok = ();
    type Error = Error;
    type SerializeSeq = Compound<'s, 'a>;
    type SerializeTuple = Compound<'s, 'a>;
    type SerializeTupleStruct = Compound<'s, 'a>;
    type SerializeTupleVariant = Compound<'s, 'a>;
    type SerializeMap = Compound<'s, 'a>;
    type SerializeStruct = Compound<'s, 'a>;
    type SerializeStructVariant = Compound<'s, 'a>;

    fn serialize_bool(self, v: bool) -> Result<(), Error> {
        self.push(Token::Bool(v));
        Ok(())
    }
    fn serialize_i8(self, v: i8) -> Result<(), Error> {
        self.push(Token::I8(v));
        Ok(())
    }
    fn serialize_i16(self, v: i16) -> Result<(), Error> {
        self.push(Token::I16(v));
        Ok(())
    }
    fn serialize_i32(self, v: i32) -> Result<(), Error> {
        self.push(Token::I32(v));
        Ok(())
    }
    fn serialize_i64(self, v: i64) -> Result<(), Error> {
        self.push(Token::I64(v));
        Ok(())
    }
    fn serialize_i128(self, v: i128) -> Result<(), Error> {
        self.push(Token::I128(v));
        Ok(())
    }
    fn serialize_u8(self, v: u8) -> Result<(), Error> {
        self.push(Token::U8(v));
        Ok(())
    }
    fn serialize_u16(self, v: u16) -> Result<(), Error> {
        self.push(Token::U16(v));
        Ok(())
    }
    fn serialize_u32(self, v: u32) -> Result<(), Error> {
        self.push(Token::U32(v));
        Ok(())
    }
    fn serialize_u64(self, v: u64) -> Result<(), Error> {
        self.push(Token::U64(v));
        Ok(())
    }
    fn serialize_u128(self, v: u128) -> Result<(), Error> {
        self.push(Token::U128(v));
        Ok(())
    }
    fn serialize_f32(self, v: f32) -> Result<(), Error> {
        self.push(Token::F32(v));
        Ok(())
    }
    fn serialize_f64(self, v: f64) -> Result<(), Error> {
        self.push(Token::F64(v));
        Ok(())
    }
    fn serialize_char(self, v: char) -> Result<(), Error> {
        self.push(Token::Char(v));
        Ok(())
    }
    fn serialize_str(self, v: &str) -> Result<(), Error> {
        self.actual.push(Actual::Str(v.to_owned()));
        Ok(())
    }
    fn serialize_bytes(self, v: &[u8]) -> Result<(), Error> {
        self.actual.push(Actual::Bytes(v.to_vec()));
        Ok(())
    }
    fn serialize_none(self) -> Result<(), Error> {
        self.push(Token::None);
        Ok(())
    }
    fn serialize_some<T: ?Sized + Serialize>(self, value: &T) -> Result<(), Error> {
        self.push(Token::Some);
        value.serialize(self)
    }
    fn serialize_unit(self) -> Result<(), Error> {
        self.push(Token::Unit);
        Ok(())
    }
    fn serialize_unit_struct(self, name: &'static str) -> Result<(), Error> {
        self.push(Token::UnitStruct { name });
        Ok(())
    }
    fn serialize_unit_variant(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
    ) -> Result<(), Error> {
        if self.wants_enum_form() {
            self.begin_enum(name, variant);
            self.push(Token::Unit);
        } else {
            self.push(Token::UnitVariant { name, variant });
        }
        Ok(())
    }
    fn serialize_newtype_struct<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.push(Token::NewtypeStruct { name });
        value.serialize(self)
    }
    fn serialize_newtype_variant<T: ?Sized + Serialize>(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        if self.wants_enum_form() {
            self.begin_enum(name, variant);
        } else {
            self.push(Token::NewtypeVariant { name, variant });
        }
        value.serialize(self)
    }
    fn serialize_seq(self, len: Option<usize>) -> Result<Compound<'s, 'a>, Error> {
        self.push(Token::Seq { len });
        Ok(Compound {
            ser: self,
            end: Token::SeqEnd,
        })
    }
    fn serialize_tuple(self, len: usize) -> Result<Compound<'s, 'a>, Error> {
        self.push(Token::Tuple { len });
        Ok(Compound {
            ser: self,
            end: Token::TupleEnd,
        })
    }
    fn serialize_tuple_struct(
        self,
        name: &'static str,
        len: usize,
    ) -> Result<Compound<'s, 'a>, Error> {
        self.push(Token::TupleStruct { name, len });
        Ok(Compound {
            ser: self,
            end: Token::TupleStructEnd,
        })
    }
    fn serialize_tuple_variant(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Compound<'s, 'a>, Error> {
        if self.wants_enum_form() {
            self.begin_enum(name, variant);
            self.push(Token::Seq { len: Some(len) });
            Ok(Compound {
                ser: self,
                end: Token::SeqEnd,
            })
        } else {
            self.push(Token::TupleVariant { name, variant, len });
            Ok(Compound {
                ser: self,
                end: Token::TupleVariantEnd,
            })
        }
    }
    fn serialize_map(self, len: Option<usize>) -> Result<Compound<'s, 'a>, Error> {
        self.push(Token::Map { len });
        Ok(Compound {
            ser: self,
            end: Token::MapEnd,
        })
    }
    fn serialize_struct(self, name: &'static str, len: usize) -> Result<Compound<'s, 'a>, Error> {
        self.push(Token::Struct { name, len });
        Ok(Compound {
            ser: self,
            end: Token::StructEnd,
        })
    }
    fn serialize_struct_variant(
        self,
        name: &'static str,
        _index: u32,
        variant: &'static str,
        len: usize,
    ) -> Result<Compound<'s, 'a>, Error> {
        if self.wants_enum_form() {
            self.begin_enum(name, variant);
            self.push(Token::Map { len: Some(len) });
            Ok(Compound {
                ser: self,
                end: Token::MapEnd,
            })
        } else {
            self.push(Token::StructVariant { name, variant, len });
            Ok(Compound {
                ser: self,
                end: Token::StructVariantEnd,
            })
        }
    }
    fn is_human_readable(&self) -> bool {
        self.human_readable
    }
}

impl Compound<'_, '_> {
    fn element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        value.serialize(&mut *self.ser)
    }

    fn field<T: ?Sized + Serialize>(&mut self, key: &'static str, value: &T) -> Result<(), Error> {
        self.ser.actual.push(Actual::Str(key.to_owned()));
        value.serialize(&mut *self.ser)
    }

    fn finish(self) -> Result<(), Error> {
        self.ser.push(self.end);
        Ok(())
    }
}

impl SerializeSeq for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        self.element(value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeTuple for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_element<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        self.element(value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeTupleStruct for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        self.element(value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeTupleVariant for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        self.element(value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeMap for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_key<T: ?Sized + Serialize>(&mut self, key: &T) -> Result<(), Error> {
        self.element(key)
    }
    fn serialize_value<T: ?Sized + Serialize>(&mut self, value: &T) -> Result<(), Error> {
        self.element(value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeStruct for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.field(key, value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}

impl SerializeStructVariant for Compound<'_, '_> {
    type Ok = ();
    type Error = Error;
    fn serialize_field<T: ?Sized + Serialize>(
        &mut self,
        key: &'static str,
        value: &T,
    ) -> Result<(), Error> {
        self.field(key, value)
    }
    fn end(self) -> Result<(), Error> {
        self.finish()
    }
}
