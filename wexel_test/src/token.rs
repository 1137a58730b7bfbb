//! The tokens of the data model.

use std::fmt;

/// One event of the data model, as a serializer sees it or a deserializer
/// replays it.
///
/// Compound values open with a token carrying their length (and name) and
/// close with the matching `*End` token; struct fields and variant names
/// appear as `Str` tokens.
#[derive(Copy, Clone, PartialEq, Debug)]
pub enum Token {
    /// `serialize_bool` / `visit_bool`.
    Bool(bool),
    /// `serialize_i8` / `visit_i8`.
    I8(i8),
    /// `serialize_i16` / `visit_i16`.
    I16(i16),
    /// `serialize_i32` / `visit_i32`.
    I32(i32),
    /// `serialize_i64` / `visit_i64`.
    I64(i64),
    /// `serialize_i128` / `visit_i128`.
    I128(i128),
    /// `serialize_u8` / `visit_u8`.
    U8(u8),
    /// `serialize_u16` / `visit_u16`.
    U16(u16),
    /// `serialize_u32` / `visit_u32`.
    U32(u32),
    /// `serialize_u64` / `visit_u64`.
    U64(u64),
    /// `serialize_u128` / `visit_u128`.
    U128(u128),
    /// `serialize_f32` / `visit_f32`.
    F32(f32),
    /// `serialize_f64` / `visit_f64`.
    F64(f64),
    /// `serialize_char` / `visit_char`.
    Char(char),
    /// `serialize_str`; replayed with `visit_str`, a string that lives only
    /// for the call.
    Str(&'static str),
    /// `serialize_str`; replayed with `visit_borrowed_str`, a string borrowed
    /// from the input.
    BorrowedStr(&'static str),
    /// `serialize_str`; replayed with `visit_string`, an owned string.
    String(&'static str),
    /// `serialize_bytes`; replayed with `visit_bytes`.
    Bytes(&'static [u8]),
    /// `serialize_bytes`; replayed with `visit_borrowed_bytes`.
    BorrowedBytes(&'static [u8]),
    /// `serialize_bytes`; replayed with `visit_byte_buf`.
    ByteBuf(&'static [u8]),
    /// `serialize_none` / `visit_none`.
    None,
    /// `serialize_some` / `visit_some`; the value follows.
    Some,
    /// `serialize_unit` / `visit_unit`.
    Unit,
    /// `serialize_unit_struct`.
    UnitStruct {
        /// The struct's name.
        name: &'static str,
    },
    /// `serialize_unit_variant`.
    UnitVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
    },
    /// `serialize_newtype_struct`; the value follows.
    NewtypeStruct {
        /// The struct's name.
        name: &'static str,
    },
    /// `serialize_newtype_variant`; the value follows.
    NewtypeVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
    },
    /// `serialize_seq`; elements follow, then `SeqEnd`.
    Seq {
        /// The length given to `serialize_seq`.
        len: Option<usize>,
    },
    /// End of a `Seq`.
    SeqEnd,
    /// `serialize_tuple`; elements follow, then `TupleEnd`.
    Tuple {
        /// The tuple's length.
        len: usize,
    },
    /// End of a `Tuple`.
    TupleEnd,
    /// `serialize_tuple_struct`; fields follow, then `TupleStructEnd`.
    TupleStruct {
        /// The struct's name.
        name: &'static str,
        /// The number of fields.
        len: usize,
    },
    /// End of a `TupleStruct`.
    TupleStructEnd,
    /// `serialize_tuple_variant`; fields follow, then `TupleVariantEnd`.
    TupleVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
        /// The number of fields.
        len: usize,
    },
    /// End of a `TupleVariant`.
    TupleVariantEnd,
    /// `serialize_map`; keys and values alternate, then `MapEnd`.
    Map {
        /// The length given to `serialize_map`.
        len: Option<usize>,
    },
    /// End of a `Map`.
    MapEnd,
    /// `serialize_struct`; `Str` keys and values alternate, then `StructEnd`.
    Struct {
        /// The struct's name.
        name: &'static str,
        /// The number of fields declared.
        len: usize,
    },
    /// End of a `Struct`.
    StructEnd,
    /// `serialize_struct_variant`; keys and values alternate, then
    /// `StructVariantEnd`.
    StructVariant {
        /// The enum's name.
        name: &'static str,
        /// The variant's name.
        variant: &'static str,
        /// The number of fields declared.
        len: usize,
    },
    /// End of a `StructVariant`.
    StructVariantEnd,
    /// An enum in the general form: the variant identifier follows as a
    /// token of its own, then its content (`Unit`, a value, a `Seq` or a
    /// `Map`). Serializers produce this form when the expected tokens ask for it.
    Enum {
        /// The enum's name.
        name: &'static str,
    },
}

impl fmt::Display for Token {
    fn fmt(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(formatter, "Token::{:?}", self)
    }
}

/// Token equality that treats two NaNs of the same width as equal.
pub(crate) fn same_token(a: &Token, b: &Token) -> bool {
    match (a, b) {
        (Token::F32(x), Token::F32(y)) => x == y || (x.is_nan() && y.is_nan()),
        (Token::F64(x), Token::F64(y)) => x == y || (x.is_nan() && y.is_nan()),
        _ => a == b,
    }
}
