//! A deserializer that replays tokens.
//!
//! The tokens live for `'de`, so `Token::BorrowedStr` and
//! `Token::BorrowedBytes` are lent to visitors with that lifetime, while
//! `Token::Str` and `Token::Bytes` are handed over as short-lived borrows and
//! `Token::String` and `Token::ByteBuf` as owned values.

use wexel::de::value::BorrowedStrDeserializer;
use wexel::de::{
    self, DeserializeSeed, EnumAccess, Error as _, MapAccess, SeqAccess, Unexpected, VariantAccess,
    Visitor,
};

use crate::error::Error;
use crate::token::Token;

pub(crate) struct Deserializer<'de> {
    tokens: &'de [Token],
    human_readable: bool,
}

impl<'de> Deserializer<'de> {
    pub(crate) fn new(tokens: &'de [Token], human_readable: bool) -> Self {
        Deserializer {
            tokens,
            human_readable,
        }
    }

    pub(crate) fn remaining(&self) -> usize {
        self.tokens.len()
    }

    fn peek(&self) -> Option<Token> {
        self.tokens.first().copied()
    }

    fn next_token(&mut self) -> Result<Token, Error> {
        match self.tokens.split_first() {
            Some((first, rest)) => {
                self.tokens = rest;
                Ok(*first)
            }
            None => Err(Error::custom("ran out of tokens")),
        }
    }

    fn expect_end(&mut self, end: Token) -> Result<(), Error> {
        match self.next_token() {
            Ok(token) if token == end => Ok(()),
            Ok(token) => Err(Error::custom(format_args!(
                "expected {} but the visitor left {} unread",
                end, token
            ))),
            Err(_) => Err(Error::custom(format_args!(
                "ran out of tokens, expected {}",
                end
            ))),
        }
    }

    fn check_name(found: &'static str, expected: &'static str, what: &str) -> Result<(), Error> {
        if found == expected {
            Ok(())
        } else {
            Err(Error::custom(format_args!(
                "expected {} named {:?}, the tokens name {:?}",
                what, expected, found
            )))
        }
    }

    fn visit_seq<V: Visitor<'de>>(
        &mut self,
        len: Option<usize>,
        end: Token,
        visitor: V,
    ) -> Result<V::Value, Error> {
        let value = visitor.visit_seq(TokenSeq {
            de: &mut *self,
            len,
            end,
        })?;
        self.expect_end(end)?;
        Ok(value)
    }

    fn visit_map<V: Visitor<'de>>(
        &mut self,
        len: Option<usize>,
        end: Token,
        visitor: V,
    ) -> Result<V::Value, Error> {
        let value = visitor.visit_map(TokenMap {
            de: &mut *self,
            len,
            end,
        })?;
        self.expect_end(end)?;
        Ok(value)
    }

    fn unexpected(token: Token) -> Error {
        Error::custom(format_args!("unexpected {}", token))
    }
}

impl<'de> de::Deserializer<'de> for &mut Deserializer<'de> {
    type Error = Error;

    fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        let token = self.next_token()?;
        match token {
            Token::Bool(v) => visitor.visit_bool(v),
            Token::I8(v) => visitor.visit_i8(v),
            Token::I16(v) => visitor.visit_i16(v),
            Token::I32(v) => visitor.visit_i32(v),
            Token::I64(v) => visitor.visit_i64(v),
            Token::I128(v) => visitor.visit_i128(v),
            Token::U8(v) => visitor.visit_u8(v),
            Token::U16(v) => visitor.visit_u16(v),
            Token::U32(v) => visitor.visit_u32(v),
            Token::U64(v) => visitor.visit_u64(v),
            Token::U128(v) => visitor.visit_u128(v),
            Token::F32(v) => visitor.visit_f32(v),
            Token::F64(v) => visitor.visit_f64(v),
            Token::Char(v) => visitor.visit_char(v),
            Token::Str(v) => visitor.visit_str(v),
            Token::BorrowedStr(v) => visitor.visit_borrowed_str(v),
            Token::String(v) => visitor.visit_string(v.to_owned()),
            Token::Bytes(v) => visitor.visit_bytes(v),
            Token::BorrowedBytes(v) => visitor.visit_borrowed_bytes(v),
            Token::ByteBuf(v) => visitor.visit_byte_buf(v.to_vec()),
            Token::None => visitor.visit_none(),
            Token::Some => visitor.visit_some(self),
            Token::Unit | Token::UnitStruct { .. } => visitor.visit_unit(),
            Token::NewtypeStruct { .. } => visitor.visit_newtype_struct(self),
            Token::Seq { len } => self.visit_seq(len, Token::SeqEnd, visitor),
            Token::Tuple { len } => self.visit_seq(Some(len), Token::TupleEnd, visitor),
            Token::TupleStruct { len, .. } => {
                self.visit_seq(Some(len), Token::TupleStructEnd, visitor)
            }
            Token::Map { len } => self.visit_map(len, Token::MapEnd, visitor),
            Token::Struct { len, .. } => self.visit_map(Some(len), Token::StructEnd, visitor),
            Token::Enum { .. } => visitor.visit_enum(TokenEnum {
                de: self,
                kind: VariantKind::General,
            }),
            Token::UnitVariant { variant, .. } => visitor.visit_enum(TokenEnum {
                de: self,
                kind: VariantKind::Unit(variant),
            }),
            Token::NewtypeVariant { variant, .. } => visitor.visit_enum(TokenEnum {
                de: self,
                kind: VariantKind::Newtype(variant),
            }),
            Token::TupleVariant { variant, len, .. } => visitor.visit_enum(TokenEnum {
                de: self,
                kind: VariantKind::Tuple(variant, len),
            }),
            Token::StructVariant { variant, len, .. } => visitor.visit_enum(TokenEnum {
                de: self,
                kind: VariantKind::Struct(variant, len),
            }),
            Token::SeqEnd
            | Token::TupleEnd
            | Token::TupleStructEnd
            | Token::TupleVariantEnd
            | Token::MapEnd
            | Token::StructEnd
            | Token::StructVariantEnd => Err(Deserializer::unexpected(token)),
        }
    }

    fn deserialize_option<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Error> {
        match self.peek() {
            Some(Token::None) => {
                self.next_token()?;
                visitor.visit_none()
            }
            Some(Token::Some) => {
                self.next_token()?;
                visitor.visit_some(self)
            }
            Some(Token::Unit) => {
                self.next_token()?;
                visitor.visit_unit()
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_unit_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::UnitStruct { name: found }) = self.peek() {
            Deserializer::check_name(found, name, "unit struct")?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_newtype_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.peek() {
            Some(Token::NewtypeStruct { name: found }) => {
                Deserializer::check_name(found, name, "newtype struct")?;
                self.next_token()?;
                visitor.visit_newtype_struct(self)
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn deserialize_tuple_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        _len: usize,
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::TupleStruct { name: found, .. }) = self.peek() {
            Deserializer::check_name(found, name, "tuple struct")?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_struct<V: Visitor<'de>>(
        self,
        name: &'static str,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        if let Some(Token::Struct { name: found, .. }) = self.peek() {
            Deserializer::check_name(found, name, "struct")?;
        }
        self.deserialize_any(visitor)
    }

    fn deserialize_enum<V: Visitor<'de>>(
        self,
        name: &'static str,
        _variants: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.peek() {
            Some(
                Token::Enum { name: found }
                | Token::UnitVariant { name: found, .. }
                | Token::NewtypeVariant { name: found, .. }
                | Token::TupleVariant { name: found, .. }
                | Token::StructVariant { name: found, .. },
            ) => {
                Deserializer::check_name(found, name, "enum")?;
                self.deserialize_any(visitor)
            }
            _ => self.deserialize_any(visitor),
        }
    }

    fn is_human_readable(&self) -> bool {
        self.human_readable
    }

    wexel::forward_to_deserialize_any! {
        bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
        bytes byte_buf unit seq tuple map identifier ignored_any
    }
}

struct TokenSeq<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    len: Option<usize>,
    end: Token,
}

impl<'de> SeqAccess<'de> for TokenSeq<'_, 'de> {
    type Error = Error;
    fn next_element_seed<T: DeserializeSeed<'de>>(
        &mut self,
        seed: T,
    ) -> Result<Option<T::Value>, Error> {
        if self.de.peek() == Some(self.end) {
            return Ok(None);
        }
        self.len = self.len.map(|len| len.saturating_sub(1));
        seed.deserialize(&mut *self.de).map(Some)
    }
    fn size_hint(&self) -> Option<usize> {
        self.len
    }
}

struct TokenMap<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    len: Option<usize>,
    end: Token,
}

impl<'de> MapAccess<'de> for TokenMap<'_, 'de> {
    type Error = Error;
    fn next_key_seed<K: DeserializeSeed<'de>>(
        &mut self,
        seed: K,
    ) -> Result<Option<K::Value>, Error> {
        if self.de.peek() == Some(self.end) {
            return Ok(None);
        }
        self.len = self.len.map(|len| len.saturating_sub(1));
        seed.deserialize(&mut *self.de).map(Some)
    }
    fn next_value_seed<V: DeserializeSeed<'de>>(&mut self, seed: V) -> Result<V::Value, Error> {
        seed.deserialize(&mut *self.de)
    }
    fn size_hint(&self) -> Option<usize> {
        self.len
    }
}

/// The shape of the variant that the opening token announced.
enum VariantKind {
    /// `Token::Enum`: the identifier and the content follow as tokens.
    General,
    Unit(&'static str),
    Newtype(&'static str),
    Tuple(&'static str, usize),
    Struct(&'static str, usize),
}

struct TokenEnum<'a, 'de> {
    de: &'a mut Deserializer<'de>,
    kind: VariantKind,
}

impl<'a, 'de> EnumAccess<'de> for TokenEnum<'a, 'de> {
    type Error = Error;
    type Variant = Self;
    fn variant_seed<V: DeserializeSeed<'de>>(self, seed: V) -> Result<(V::Value, Self), Error> {
        let name = match self.kind {
            VariantKind::General => {
                let value = seed.deserialize(&mut *self.de)?;
                return Ok((value, self));
            }
            VariantKind::Unit(name)
            | VariantKind::Newtype(name)
            | VariantKind::Tuple(name, _)
            | VariantKind::Struct(name, _) => name,
        };
        let value = seed.deserialize(BorrowedStrDeserializer::<Error>::new(name))?;
        Ok((value, self))
    }
}

impl<'a, 'de> VariantAccess<'de> for TokenEnum<'a, 'de> {
    type Error = Error;

    fn unit_variant(self) -> Result<(), Error> {
        match self.kind {
            VariantKind::Unit(_) => Ok(()),
            VariantKind::General => match self.de.next_token()? {
                Token::Unit => Ok(()),
                token => Err(Error::custom(format_args!(
                    "expected Token::Unit after the variant, found {}",
                    token
                ))),
            },
            VariantKind::Newtype(_) => Err(Error::invalid_type(
                Unexpected::NewtypeVariant,
                &"unit variant",
            )),
            VariantKind::Tuple(..) => Err(Error::invalid_type(
                Unexpected::TupleVariant,
                &"unit variant",
            )),
            VariantKind::Struct(..) => Err(Error::invalid_type(
                Unexpected::StructVariant,
                &"unit variant",
            )),
        }
    }

    fn newtype_variant_seed<T: DeserializeSeed<'de>>(self, seed: T) -> Result<T::Value, Error> {
        match self.kind {
            VariantKind::Newtype(_) | VariantKind::General => seed.deserialize(&mut *self.de),
            VariantKind::Unit(_) => Err(Error::invalid_type(
                Unexpected::UnitVariant,
                &"newtype variant",
            )),
            VariantKind::Tuple(..) => Err(Error::invalid_type(
                Unexpected::TupleVariant,
                &"newtype variant",
            )),
            VariantKind::Struct(..) => Err(Error::invalid_type(
                Unexpected::StructVariant,
                &"newtype variant",
            )),
        }
    }

    fn tuple_variant<V: Visitor<'de>>(self, _len: usize, visitor: V) -> Result<V::Value, Error> {
        match self.kind {
            VariantKind::Tuple(_, len) => {
                self.de
                    .visit_seq(Some(len), Token::TupleVariantEnd, visitor)
            }
            VariantKind::General => match self.de.next_token()? {
                Token::Seq { len } => self.de.visit_seq(len, Token::SeqEnd, visitor),
                Token::Tuple { len } => self.de.visit_seq(Some(len), Token::TupleEnd, visitor),
                token => Err(Error::custom(format_args!(
                    "expected Token::Seq after the variant, found {}",
                    token
                ))),
            },
            VariantKind::Unit(_) => Err(Error::invalid_type(
                Unexpected::UnitVariant,
                &"tuple variant",
            )),
            VariantKind::Newtype(_) => Err(Error::invalid_type(
                Unexpected::NewtypeVariant,
                &"tuple variant",
            )),
            VariantKind::Struct(..) => Err(Error::invalid_type(
                Unexpected::StructVariant,
                &"tuple variant",
            )),
        }
    }

    fn struct_variant<V: Visitor<'de>>(
        self,
        _fields: &'static [&'static str],
        visitor: V,
    ) -> Result<V::Value, Error> {
        match self.kind {
            VariantKind::Struct(_, len) => {
                self.de
                    .visit_map(Some(len), Token::StructVariantEnd, visitor)
            }
            VariantKind::General => match self.de.next_token()? {
                Token::Map { len } => self.de.visit_map(len, Token::MapEnd, visitor),
                Token::Struct { len, .. } => {
                    self.de.visit_map(Some(len), Token::StructEnd, visitor)
                }
                Token::Seq { len } => self.de.visit_seq(len, Token::SeqEnd, visitor),
                token => Err(Error::custom(format_args!(
                    "expected Token::Map after the variant, found {}",
                    token
                ))),
            },
            VariantKind::Unit(_) => Err(Error::invalid_type(
                Unexpected::UnitVariant,
                &"struct variant",
            )),
            VariantKind::Newtype(_) => Err(Error::invalid_type(
                Unexpected::NewtypeVariant,
                &"struct variant",
            )),
            VariantKind::Tuple(..) => Err(Error::invalid_type(
                Unexpected::TupleVariant,
                &"struct variant",
            )),
        }
    }
}
