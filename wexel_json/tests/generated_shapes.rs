//! Hand-written implementations in the shape the derive macros generate
//! (same paths into `_wexel`, same private helpers), checked token by token
//! and through JSON.

// Written as the derives write it, `'static` on constants included.
#![allow(clippy::redundant_static_lifetimes, clippy::identity_op)]

extern crate wexel as _wexel;

use std::borrow::Cow;
use std::collections::BTreeMap;

use wexel_test::{
    assert_de_tokens, assert_de_tokens_error, assert_ser_tokens, assert_tokens, Token,
};

// ---------------------------------------------------------------------------
// struct Point { x: i32, y: Option<String> }

#[derive(Debug, PartialEq)]
struct Point {
    x: i32,
    y: Option<String>,
}

impl _wexel::Serialize for Point {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        let mut __wexel_state =
            _wexel::Serializer::serialize_struct(__serializer, "Point", false as usize + 1 + 1)?;
        _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "x", &self.x)?;
        _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "y", &self.y)?;
        _wexel::ser::SerializeStruct::end(__wexel_state)
    }
}

impl<'de> _wexel::Deserialize<'de> for Point {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        #[allow(non_camel_case_types)]
        enum __Field {
            __field0,
            __field1,
            __ignore,
        }
        struct __FieldVisitor;
        impl<'de> _wexel::de::Visitor<'de> for __FieldVisitor {
            type Value = __Field;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "field identifier")
            }
            fn visit_u64<__E>(self, __value: u64) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    0u64 => _wexel::__private::Ok(__Field::__field0),
                    1u64 => _wexel::__private::Ok(__Field::__field1),
                    _ => _wexel::__private::Ok(__Field::__ignore),
                }
            }
            fn visit_str<__E>(self, __value: &str) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    "x" => _wexel::__private::Ok(__Field::__field0),
                    "y" => _wexel::__private::Ok(__Field::__field1),
                    _ => _wexel::__private::Ok(__Field::__ignore),
                }
            }
            fn visit_bytes<__E>(self, __value: &[u8]) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    b"x" => _wexel::__private::Ok(__Field::__field0),
                    b"y" => _wexel::__private::Ok(__Field::__field1),
                    _ => _wexel::__private::Ok(__Field::__ignore),
                }
            }
        }
        impl<'de> _wexel::Deserialize<'de> for __Field {
            #[inline]
            fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
            where
                __D: _wexel::Deserializer<'de>,
            {
                _wexel::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
            }
        }
        struct __Visitor<'de> {
            marker: _wexel::__private::PhantomData<Point>,
            lifetime: _wexel::__private::PhantomData<&'de ()>,
        }
        impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> {
            type Value = Point;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "struct Point")
            }
            #[inline]
            fn visit_seq<__A>(
                self,
                mut __seq: __A,
            ) -> _wexel::__private::Result<Self::Value, __A::Error>
            where
                __A: _wexel::de::SeqAccess<'de>,
            {
                let __field0 = match _wexel::de::SeqAccess::next_element::<i32>(&mut __seq)? {
                    _wexel::__private::Some(__value) => __value,
                    _wexel::__private::None => {
                        return _wexel::__private::Err(_wexel::de::Error::invalid_length(
                            0usize,
                            &"struct Point with 2 elements",
                        ));
                    }
                };
                let __field1 =
                    match _wexel::de::SeqAccess::next_element::<Option<String>>(&mut __seq)? {
                        _wexel::__private::Some(__value) => __value,
                        _wexel::__private::None => {
                            return _wexel::__private::Err(_wexel::de::Error::invalid_length(
                                1usize,
                                &"struct Point with 2 elements",
                            ));
                        }
                    };
                _wexel::__private::Ok(Point {
                    x: __field0,
                    y: __field1,
                })
            }
            #[inline]
            fn visit_map<__A>(
                self,
                mut __map: __A,
            ) -> _wexel::__private::Result<Self::Value, __A::Error>
            where
                __A: _wexel::de::MapAccess<'de>,
            {
                let mut __field0: _wexel::__private::Option<i32> = _wexel::__private::None;
                let mut __field1: _wexel::__private::Option<Option<String>> =
                    _wexel::__private::None;
                while let _wexel::__private::Some(__key) =
                    _wexel::de::MapAccess::next_key::<__Field>(&mut __map)?
                {
                    match __key {
                        __Field::__field0 => {
                            if _wexel::__private::Option::is_some(&__field0) {
                                return _wexel::__private::Err(
                                    <__A::Error as _wexel::de::Error>::duplicate_field("x"),
                                );
                            }
                            __field0 = _wexel::__private::Some(
                                _wexel::de::MapAccess::next_value::<i32>(&mut __map)?,
                            );
                        }
                        __Field::__field1 => {
                            if _wexel::__private::Option::is_some(&__field1) {
                                return _wexel::__private::Err(
                                    <__A::Error as _wexel::de::Error>::duplicate_field("y"),
                                );
                            }
                            __field1 =
                                _wexel::__private::Some(_wexel::de::MapAccess::next_value::<
                                    Option<String>,
                                >(
                                    &mut __map
                                )?);
                        }
                        _ => {
                            let _ = _wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(
                                &mut __map,
                            )?;
                        }
                    }
                }
                let __field0 = match __field0 {
                    _wexel::__private::Some(__field0) => __field0,
                    _wexel::__private::None => _wexel::__private::de::missing_field("x")?,
                };
                let __field1 = match __field1 {
                    _wexel::__private::Some(__field1) => __field1,
                    _wexel::__private::None => _wexel::__private::de::missing_field("y")?,
                };
                _wexel::__private::Ok(Point {
                    x: __field0,
                    y: __field1,
                })
            }
        }
        const FIELDS: &'static [&'static str] = &["x", "y"];
        _wexel::Deserializer::deserialize_struct(
            __deserializer,
            "Point",
            FIELDS,
            __Visitor {
                marker: _wexel::__private::PhantomData::<Point>,
                lifetime: _wexel::__private::PhantomData,
            },
        )
    }
}

#[test]
fn named_struct_through_tokens() {
    let point = Point {
        x: -3,
        y: Some("up".to_owned()),
    };
    assert_tokens(
        &point,
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(-3),
            Token::Str("y"),
            Token::Some,
            Token::Str("up"),
            Token::StructEnd,
        ],
    );
    // A sequence in field order, unknown fields skipped, a missing Option.
    assert_de_tokens(
        &point,
        &[
            Token::Seq { len: Some(2) },
            Token::I32(-3),
            Token::Some,
            Token::String("up"),
            Token::SeqEnd,
        ],
    );
    assert_de_tokens(
        &Point { x: 1, y: None },
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("z"),
            Token::Seq { len: None },
            Token::Bool(true),
            Token::SeqEnd,
            Token::Str("x"),
            Token::I32(1),
            Token::StructEnd,
        ],
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("y"),
            Token::None,
            Token::StructEnd,
        ],
        "missing field `x`",
    );
    assert_de_tokens_error::<Point>(
        &[
            Token::Struct {
                name: "Point",
                len: 2,
            },
            Token::Str("x"),
            Token::I32(1),
            Token::Str("x"),
        ],
        "duplicate field `x`",
    );
    assert_de_tokens_error::<Point>(
        &[Token::Seq { len: Some(1) }, Token::I32(1), Token::SeqEnd],
        "invalid length 1, expected struct Point with 2 elements",
    );
}

#[test]
fn named_struct_through_json() {
    let point = Point {
        x: 7,
        y: Some("a\"b".to_owned()),
    };
    let text = wexel_json::to_string(&point).unwrap();
    assert_eq!(text, r#"{"x":7,"y":"a\"b"}"#);
    assert_eq!(wexel_json::from_str::<Point>(&text).unwrap(), point);
    assert_eq!(
        wexel_json::from_str::<Point>(r#"{"y":null,"x":1,"other":[{"deep":1}]}"#).unwrap(),
        Point { x: 1, y: None }
    );
    assert_eq!(
        wexel_json::from_str::<Point>(r#"[2,"s"]"#).unwrap(),
        Point {
            x: 2,
            y: Some("s".to_owned())
        }
    );
    let value = wexel_json::to_value(&point).unwrap();
    assert_eq!(wexel_json::from_value::<Point>(value).unwrap(), point);
    let cases: &[(&str, &str)] = &[
        (r#"{"y":null}"#, "missing field `x` at line 1 column 10"),
        (
            r#"{"x":1,"x":2}"#,
            "duplicate field `x` at line 1 column 11",
        ),
        (
            r#"{"x":"1"}"#,
            "invalid type: string \"1\", expected i32 at line 1 column 9",
        ),
        (
            r#"{"x":1"#,
            "EOF while parsing an object at line 1 column 6",
        ),
        (
            r#""point""#,
            "invalid type: string \"point\", expected struct Point at line 1 column 1",
        ),
        (
            "[1]",
            "invalid length 1, expected struct Point with 2 elements at line 1 column 3",
        ),
    ];
    for (input, message) in cases {
        let err = wexel_json::from_str::<Point>(input).unwrap_err();
        assert_eq!(err.to_string(), *message, "input {}", input);
    }
}

// ---------------------------------------------------------------------------
// enum Shape { Dot, Circle(u8), Line(u8, u8), Rect { w: u8 } }, externally tagged

#[derive(Debug, PartialEq)]
enum Shape {
    Dot,
    Circle(u8),
    Line(u8, u8),
    Rect { w: u8 },
}

impl _wexel::Serialize for Shape {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        match *self {
            Shape::Dot => {
                _wexel::Serializer::serialize_unit_variant(__serializer, "Shape", 0u32, "Dot")
            }
            Shape::Circle(ref __field0) => _wexel::Serializer::serialize_newtype_variant(
                __serializer,
                "Shape",
                1u32,
                "Circle",
                __field0,
            ),
            Shape::Line(ref __field0, ref __field1) => {
                let mut __wexel_state = _wexel::Serializer::serialize_tuple_variant(
                    __serializer,
                    "Shape",
                    2u32,
                    "Line",
                    0 + 1 + 1,
                )?;
                _wexel::ser::SerializeTupleVariant::serialize_field(&mut __wexel_state, __field0)?;
                _wexel::ser::SerializeTupleVariant::serialize_field(&mut __wexel_state, __field1)?;
                _wexel::ser::SerializeTupleVariant::end(__wexel_state)
            }
            Shape::Rect { ref w } => {
                let mut __wexel_state = _wexel::Serializer::serialize_struct_variant(
                    __serializer,
                    "Shape",
                    3u32,
                    "Rect",
                    0 + 1,
                )?;
                _wexel::ser::SerializeStructVariant::serialize_field(&mut __wexel_state, "w", w)?;
                _wexel::ser::SerializeStructVariant::end(__wexel_state)
            }
        }
    }
}

impl<'de> _wexel::Deserialize<'de> for Shape {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        #[allow(non_camel_case_types)]
        enum __Field {
            __field0,
            __field1,
            __field2,
            __field3,
        }
        struct __FieldVisitor;
        impl<'de> _wexel::de::Visitor<'de> for __FieldVisitor {
            type Value = __Field;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "variant identifier")
            }
            fn visit_u64<__E>(self, __value: u64) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    0u64 => _wexel::__private::Ok(__Field::__field0),
                    1u64 => _wexel::__private::Ok(__Field::__field1),
                    2u64 => _wexel::__private::Ok(__Field::__field2),
                    3u64 => _wexel::__private::Ok(__Field::__field3),
                    _ => _wexel::__private::Err(_wexel::de::Error::invalid_value(
                        _wexel::de::Unexpected::Unsigned(__value),
                        &"variant index 0 <= i < 4",
                    )),
                }
            }
            fn visit_str<__E>(self, __value: &str) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    "Dot" => _wexel::__private::Ok(__Field::__field0),
                    "Circle" => _wexel::__private::Ok(__Field::__field1),
                    "Line" => _wexel::__private::Ok(__Field::__field2),
                    "Rect" => _wexel::__private::Ok(__Field::__field3),
                    _ => _wexel::__private::Err(_wexel::de::Error::unknown_variant(
                        __value, VARIANTS,
                    )),
                }
            }
            fn visit_bytes<__E>(self, __value: &[u8]) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    b"Dot" => _wexel::__private::Ok(__Field::__field0),
                    b"Circle" => _wexel::__private::Ok(__Field::__field1),
                    b"Line" => _wexel::__private::Ok(__Field::__field2),
                    b"Rect" => _wexel::__private::Ok(__Field::__field3),
                    _ => {
                        let __value = &_wexel::__private::from_utf8_lossy(__value);
                        _wexel::__private::Err(_wexel::de::Error::unknown_variant(
                            __value, VARIANTS,
                        ))
                    }
                }
            }
        }
        impl<'de> _wexel::Deserialize<'de> for __Field {
            #[inline]
            fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
            where
                __D: _wexel::Deserializer<'de>,
            {
                _wexel::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
            }
        }
        struct __Visitor<'de> {
            marker: _wexel::__private::PhantomData<Shape>,
            lifetime: _wexel::__private::PhantomData<&'de ()>,
        }
        impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> {
            type Value = Shape;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "enum Shape")
            }
            fn visit_enum<__A>(
                self,
                __data: __A,
            ) -> _wexel::__private::Result<Self::Value, __A::Error>
            where
                __A: _wexel::de::EnumAccess<'de>,
            {
                match _wexel::de::EnumAccess::variant(__data)? {
                    (__Field::__field0, __variant) => {
                        _wexel::de::VariantAccess::unit_variant(__variant)?;
                        _wexel::__private::Ok(Shape::Dot)
                    }
                    (__Field::__field1, __variant) => _wexel::__private::Result::map(
                        _wexel::de::VariantAccess::newtype_variant::<u8>(__variant),
                        Shape::Circle,
                    ),
                    (__Field::__field2, __variant) => {
                        struct __Visitor<'de> {
                            lifetime: _wexel::__private::PhantomData<&'de ()>,
                        }
                        impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> {
                            type Value = Shape;
                            fn expecting(
                                &self,
                                __formatter: &mut _wexel::__private::Formatter,
                            ) -> _wexel::__private::fmt::Result {
                                _wexel::__private::Formatter::write_str(
                                    __formatter,
                                    "tuple variant Shape::Line",
                                )
                            }
                            fn visit_seq<__A>(
                                self,
                                mut __seq: __A,
                            ) -> _wexel::__private::Result<Self::Value, __A::Error>
                            where
                                __A: _wexel::de::SeqAccess<'de>,
                            {
                                let __field0 =
                                    match _wexel::de::SeqAccess::next_element::<u8>(&mut __seq)? {
                                        _wexel::__private::Some(__value) => __value,
                                        _wexel::__private::None => {
                                            return _wexel::__private::Err(
                                                _wexel::de::Error::invalid_length(
                                                    0usize,
                                                    &"tuple variant Shape::Line with 2 elements",
                                                ),
                                            )
                                        }
                                    };
                                let __field1 =
                                    match _wexel::de::SeqAccess::next_element::<u8>(&mut __seq)? {
                                        _wexel::__private::Some(__value) => __value,
                                        _wexel::__private::None => {
                                            return _wexel::__private::Err(
                                                _wexel::de::Error::invalid_length(
                                                    1usize,
                                                    &"tuple variant Shape::Line with 2 elements",
                                                ),
                                            )
                                        }
                                    };
                                _wexel::__private::Ok(Shape::Line(__field0, __field1))
                            }
                        }
                        _wexel::de::VariantAccess::tuple_variant(
                            __variant,
                            2usize,
                            __Visitor {
                                lifetime: _wexel::__private::PhantomData,
                            },
                        )
                    }
                    (__Field::__field3, __variant) => {
                        struct __Visitor<'de> {
                            lifetime: _wexel::__private::PhantomData<&'de ()>,
                        }
                        impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> {
                            type Value = Shape;
                            fn expecting(
                                &self,
                                __formatter: &mut _wexel::__private::Formatter,
                            ) -> _wexel::__private::fmt::Result {
                                _wexel::__private::Formatter::write_str(
                                    __formatter,
                                    "struct variant Shape::Rect",
                                )
                            }
                            fn visit_map<__A>(
                                self,
                                mut __map: __A,
                            ) -> _wexel::__private::Result<Self::Value, __A::Error>
                            where
                                __A: _wexel::de::MapAccess<'de>,
                            {
                                let mut __field0: _wexel::__private::Option<u8> =
                                    _wexel::__private::None;
                                while let _wexel::__private::Some(__key) =
                                    _wexel::de::MapAccess::next_key::<String>(&mut __map)?
                                {
                                    if __key == "w" {
                                        if __field0.is_some() {
                                            return _wexel::__private::Err(
                                                <__A::Error as _wexel::de::Error>::duplicate_field(
                                                    "w",
                                                ),
                                            );
                                        }
                                        __field0 = _wexel::__private::Some(
                                            _wexel::de::MapAccess::next_value::<u8>(&mut __map)?,
                                        );
                                    } else {
                                        let _ = _wexel::de::MapAccess::next_value::<
                                            _wexel::de::IgnoredAny,
                                        >(
                                            &mut __map
                                        )?;
                                    }
                                }
                                let __field0 = match __field0 {
                                    _wexel::__private::Some(__field0) => __field0,
                                    _wexel::__private::None => {
                                        _wexel::__private::de::missing_field("w")?
                                    }
                                };
                                _wexel::__private::Ok(Shape::Rect { w: __field0 })
                            }
                        }
                        const FIELDS: &'static [&'static str] = &["w"];
                        _wexel::de::VariantAccess::struct_variant(
                            __variant,
                            FIELDS,
                            __Visitor {
                                lifetime: _wexel::__private::PhantomData,
                            },
                        )
                    }
                }
            }
        }
        const VARIANTS: &'static [&'static str] = &["Dot", "Circle", "Line", "Rect"];
        _wexel::Deserializer::deserialize_enum(
            __deserializer,
            "Shape",
            VARIANTS,
            __Visitor {
                marker: _wexel::__private::PhantomData::<Shape>,
                lifetime: _wexel::__private::PhantomData,
            },
        )
    }
}

#[test]
fn externally_tagged_enum_through_tokens_and_json() {
    let cases: Vec<(Shape, Vec<Token>, &str)> = vec![
        (
            Shape::Dot,
            vec![Token::UnitVariant {
                name: "Shape",
                variant: "Dot",
            }],
            r#""Dot""#,
        ),
        (
            Shape::Circle(4),
            vec![
                Token::NewtypeVariant {
                    name: "Shape",
                    variant: "Circle",
                },
                Token::U8(4),
            ],
            r#"{"Circle":4}"#,
        ),
        (
            Shape::Line(1, 2),
            vec![
                Token::TupleVariant {
                    name: "Shape",
                    variant: "Line",
                    len: 2,
                },
                Token::U8(1),
                Token::U8(2),
                Token::TupleVariantEnd,
            ],
            r#"{"Line":[1,2]}"#,
        ),
        (
            Shape::Rect { w: 9 },
            vec![
                Token::StructVariant {
                    name: "Shape",
                    variant: "Rect",
                    len: 1,
                },
                Token::Str("w"),
                Token::U8(9),
                Token::StructVariantEnd,
            ],
            r#"{"Rect":{"w":9}}"#,
        ),
    ];
    for (value, tokens, json) in cases {
        assert_tokens(&value, &tokens);
        assert_eq!(wexel_json::to_string(&value).unwrap(), json);
        assert_eq!(wexel_json::from_str::<Shape>(json).unwrap(), value);
        let through_value = wexel_json::from_value::<Shape>(wexel_json::to_value(&value).unwrap());
        assert_eq!(through_value.unwrap(), value);
    }
    assert_de_tokens(
        &Shape::Line(1, 2),
        &[
            Token::Enum { name: "Shape" },
            Token::Str("Line"),
            Token::Seq { len: Some(2) },
            Token::U8(1),
            Token::U8(2),
            Token::SeqEnd,
        ],
    );
    let errors: &[(&str, &str)] = &[
        (r#""Square""#, "unknown variant `Square`, expected one of `Dot`, `Circle`, `Line`, `Rect` at line 1 column 8"),
        (r#"{"Dot":null,"Circle":1}"#, "expected `}` at line 1 column 12"),
        (r#""Circle""#, "invalid type: unit variant, expected newtype variant at line 1 column 8"),
        (r#"{"Line":[1]}"#, "invalid length 1, expected tuple variant Shape::Line with 2 elements at line 1 column 11"),
        ("7", "invalid type: integer `7`, expected enum Shape at line 1 column 1"),
    ];
    for (input, message) in errors {
        assert_eq!(
            wexel_json::from_str::<Shape>(input)
                .unwrap_err()
                .to_string(),
            *message,
            "input {}",
            input
        );
    }
}

// ---------------------------------------------------------------------------
// #[tag = "type"] enum Msg { Ping, Data(Inner), Move { x: i32 } }, internally tagged

#[derive(Debug, PartialEq)]
struct Inner {
    a: u8,
    b: u8,
}

impl _wexel::Serialize for Inner {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        let mut __wexel_state =
            _wexel::Serializer::serialize_struct(__serializer, "Inner", false as usize + 1 + 1)?;
        _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "a", &self.a)?;
        _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "b", &self.b)?;
        _wexel::ser::SerializeStruct::end(__wexel_state)
    }
}

// A struct reader keyed by name, shared by the remaining hand-written types.
fn read_fields<'de, A, const N: usize>(
    mut map: A,
    names: &'static [&'static str; N],
) -> Result<[i64; N], A::Error>
where
    A: _wexel::de::MapAccess<'de>,
{
    let mut slots: [Option<i64>; N] = [None; N];
    while let Some(key) = _wexel::de::MapAccess::next_key::<String>(&mut map)? {
        match names.iter().position(|n| *n == key) {
            Some(i) => {
                if slots[i].is_some() {
                    return Err(<A::Error as _wexel::de::Error>::duplicate_field(names[i]));
                }
                slots[i] = Some(_wexel::de::MapAccess::next_value(&mut map)?);
            }
            None => {
                _wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(&mut map)?;
            }
        }
    }
    let mut values = [0i64; N];
    for i in 0..N {
        values[i] = match slots[i] {
            Some(v) => v,
            None => _wexel::__private::de::missing_field(names[i])?,
        };
    }
    Ok(values)
}

struct InnerVisitor;

impl<'de> _wexel::de::Visitor<'de> for InnerVisitor {
    type Value = Inner;
    fn expecting(
        &self,
        __formatter: &mut _wexel::__private::Formatter,
    ) -> _wexel::__private::fmt::Result {
        _wexel::__private::Formatter::write_str(__formatter, "struct Inner")
    }
    fn visit_map<__A>(self, __map: __A) -> _wexel::__private::Result<Inner, __A::Error>
    where
        __A: _wexel::de::MapAccess<'de>,
    {
        let [a, b] = read_fields(__map, &["a", "b"])?;
        Ok(Inner {
            a: a as u8,
            b: b as u8,
        })
    }
}

impl<'de> _wexel::Deserialize<'de> for Inner {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        const FIELDS: &'static [&'static str] = &["a", "b"];
        _wexel::Deserializer::deserialize_struct(__deserializer, "Inner", FIELDS, InnerVisitor)
    }
}

#[derive(Debug, PartialEq)]
enum Msg {
    Ping,
    Data(Inner),
    Move { x: i32 },
}

impl _wexel::Serialize for Msg {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        match *self {
            Msg::Ping => {
                let mut __struct = _wexel::Serializer::serialize_struct(__serializer, "Msg", 1)?;
                _wexel::ser::SerializeStruct::serialize_field(&mut __struct, "type", "Ping")?;
                _wexel::ser::SerializeStruct::end(__struct)
            }
            Msg::Data(ref __field0) => _wexel::__private::ser::serialize_tagged_newtype(
                __serializer,
                "Msg",
                "Data",
                "type",
                "Data",
                __field0,
            ),
            Msg::Move { ref x } => {
                let mut __wexel_state =
                    _wexel::Serializer::serialize_struct(__serializer, "Msg", 0 + 1 + 1)?;
                _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "type", "Move")?;
                _wexel::ser::SerializeStruct::serialize_field(&mut __wexel_state, "x", x)?;
                _wexel::ser::SerializeStruct::end(__wexel_state)
            }
        }
    }
}

#[allow(non_camel_case_types)]
enum MsgField {
    __field0,
    __field1,
    __field2,
}

impl<'de> _wexel::Deserialize<'de> for MsgField {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        const VARIANTS: &'static [&'static str] = &["Ping", "Data", "Move"];
        let name = String::deserialize(__deserializer)?;
        match name.as_str() {
            "Ping" => Ok(MsgField::__field0),
            "Data" => Ok(MsgField::__field1),
            "Move" => Ok(MsgField::__field2),
            other => Err(_wexel::de::Error::unknown_variant(other, VARIANTS)),
        }
    }
}

impl<'de> _wexel::Deserialize<'de> for Msg {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        let __tagged = _wexel::Deserializer::deserialize_any(
            __deserializer,
            _wexel::__private::de::TaggedContentVisitor::<MsgField>::new(
                "type",
                "internally tagged enum Msg",
            ),
        )?;
        match __tagged.tag {
            MsgField::__field0 => {
                _wexel::Deserializer::deserialize_any(
                    _wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content),
                    _wexel::__private::de::InternallyTaggedUnitVisitor::new("Msg", "Ping"),
                )?;
                _wexel::__private::Ok(Msg::Ping)
            }
            MsgField::__field1 => _wexel::__private::Result::map(
                <Inner as _wexel::Deserialize>::deserialize(
                    _wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content),
                ),
                Msg::Data,
            ),
            MsgField::__field2 => {
                struct __Visitor;
                impl<'de> _wexel::de::Visitor<'de> for __Visitor {
                    type Value = Msg;
                    fn expecting(
                        &self,
                        __formatter: &mut _wexel::__private::Formatter,
                    ) -> _wexel::__private::fmt::Result {
                        _wexel::__private::Formatter::write_str(
                            __formatter,
                            "struct variant Msg::Move",
                        )
                    }
                    fn visit_map<__A>(
                        self,
                        __map: __A,
                    ) -> _wexel::__private::Result<Msg, __A::Error>
                    where
                        __A: _wexel::de::MapAccess<'de>,
                    {
                        let [x] = read_fields(__map, &["x"])?;
                        Ok(Msg::Move { x: x as i32 })
                    }
                }
                _wexel::Deserializer::deserialize_any(
                    _wexel::__private::de::ContentDeserializer::<__D::Error>::new(__tagged.content),
                    __Visitor,
                )
            }
        }
    }
}

#[test]
fn internally_tagged_enum_through_tokens_and_json() {
    assert_tokens(
        &Msg::Ping,
        &[
            Token::Struct {
                name: "Msg",
                len: 1,
            },
            Token::Str("type"),
            Token::Str("Ping"),
            Token::StructEnd,
        ],
    );
    assert_tokens(
        &Msg::Data(Inner { a: 1, b: 2 }),
        &[
            Token::Struct {
                name: "Inner",
                len: 3,
            },
            Token::Str("type"),
            Token::Str("Data"),
            Token::Str("a"),
            Token::U8(1),
            Token::Str("b"),
            Token::U8(2),
            Token::StructEnd,
        ],
    );
    // The tag may come anywhere among the entries.
    assert_de_tokens(
        &Msg::Move { x: 5 },
        &[
            Token::Map { len: None },
            Token::Str("x"),
            Token::I32(5),
            Token::Str("type"),
            Token::BorrowedStr("Move"),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<Msg>(
        &[Token::Map { len: Some(0) }, Token::MapEnd],
        "missing field `type`",
    );
    assert_de_tokens_error::<Msg>(
        &[
            Token::Map { len: None },
            Token::Str("type"),
            Token::Str("Ping"),
            Token::Str("type"),
        ],
        "duplicate field `type`",
    );

    let cases: &[(Msg, &str)] = &[
        (Msg::Ping, r#"{"type":"Ping"}"#),
        (
            Msg::Data(Inner { a: 3, b: 4 }),
            r#"{"type":"Data","a":3,"b":4}"#,
        ),
        (Msg::Move { x: -1 }, r#"{"type":"Move","x":-1}"#),
    ];
    for (value, json) in cases {
        assert_eq!(wexel_json::to_string(value).unwrap(), *json);
        assert_eq!(&wexel_json::from_str::<Msg>(json).unwrap(), value);
    }
    assert_eq!(
        wexel_json::from_str::<Msg>(r#"{"b":4,"a":3,"type":"Data"}"#).unwrap(),
        Msg::Data(Inner { a: 3, b: 4 })
    );
    assert_eq!(
        wexel_json::from_str::<Msg>(r#"{"type":"Jump"}"#)
            .unwrap_err()
            .to_string(),
        "unknown variant `Jump`, expected one of `Ping`, `Data`, `Move` at line 1 column 15"
    );
    assert_eq!(
        wexel_json::from_str::<Msg>(r#"[1]"#)
            .unwrap_err()
            .to_string(),
        "invalid type: integer `1`, expected a string at line 1 column 3"
    );
}

// Internally tagged newtype variants whose content cannot carry the tag.
struct Tagged<T>(T);

impl<T: _wexel::Serialize> _wexel::Serialize for Tagged<T> {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        _wexel::__private::ser::serialize_tagged_newtype(__serializer, "E", "V", "t", "v", &self.0)
    }
}

#[test]
fn tagged_newtype_rejects_content_without_entries() {
    let cases: Vec<(Result<String, wexel_json::Error>, &str)> = vec![
        (wexel_json::to_string(&Tagged(1u8)), "an integer"),
        (wexel_json::to_string(&Tagged("s")), "a string"),
        (wexel_json::to_string(&Tagged(vec![1u8])), "a sequence"),
        (wexel_json::to_string(&Tagged((1u8, 2u8))), "a tuple"),
        (wexel_json::to_string(&Tagged(true)), "a boolean"),
        (wexel_json::to_string(&Tagged(None::<u8>)), "an optional"),
    ];
    for (result, what) in cases {
        assert_eq!(
            result.unwrap_err().to_string(),
            format!(
                "cannot serialize tagged newtype variant E::V containing {}",
                what
            )
        );
    }
    let map = BTreeMap::from([("k", 1u8)]);
    assert_eq!(
        wexel_json::to_string(&Tagged(map)).unwrap(),
        r#"{"t":"v","k":1}"#
    );
    assert_eq!(wexel_json::to_string(&Tagged(())).unwrap(), r#"{"t":"v"}"#);
    assert_eq!(
        wexel_json::to_string(&Tagged(Shape::Line(1, 2))).unwrap(),
        r#"{"t":"v","Line":[1,2]}"#
    );
    assert_eq!(
        wexel_json::to_string(&Tagged(Shape::Rect { w: 1 })).unwrap(),
        r#"{"t":"v","Rect":{"w":1}}"#
    );
}

// ---------------------------------------------------------------------------
// #[untagged] enum Either { Num(u64), Pair { a: u8, b: u8 }, Text(String), Nothing }

#[derive(Debug, PartialEq)]
enum Either {
    Num(u64),
    Pair(Inner),
    Text(String),
    Nothing,
}

impl _wexel::Serialize for Either {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        match *self {
            Either::Num(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),
            Either::Pair(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),
            Either::Text(ref __field0) => _wexel::Serialize::serialize(__field0, __serializer),
            Either::Nothing => _wexel::Serializer::serialize_unit(__serializer),
        }
    }
}

impl<'de> _wexel::Deserialize<'de> for Either {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        let __content =
            <_wexel::__private::de::Content as _wexel::Deserialize>::deserialize(__deserializer)?;
        if let _wexel::__private::Ok(__ok) = _wexel::__private::Result::map(
            <u64 as _wexel::Deserialize>::deserialize(
                _wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content),
            ),
            Either::Num,
        ) {
            return _wexel::__private::Ok(__ok);
        }
        if let _wexel::__private::Ok(__ok) = _wexel::__private::Result::map(
            <Inner as _wexel::Deserialize>::deserialize(
                _wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content),
            ),
            Either::Pair,
        ) {
            return _wexel::__private::Ok(__ok);
        }
        if let _wexel::__private::Ok(__ok) = _wexel::__private::Result::map(
            <String as _wexel::Deserialize>::deserialize(
                _wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content),
            ),
            Either::Text,
        ) {
            return _wexel::__private::Ok(__ok);
        }
        if let _wexel::__private::Ok(__ok) = match _wexel::Deserializer::deserialize_any(
            _wexel::__private::de::ContentRefDeserializer::<__D::Error>::new(&__content),
            _wexel::__private::de::UntaggedUnitVisitor::new("Either", "Nothing"),
        ) {
            _wexel::__private::Ok(()) => _wexel::__private::Ok(Either::Nothing),
            _wexel::__private::Err(__err) => _wexel::__private::Err(__err),
        } {
            return _wexel::__private::Ok(__ok);
        }
        _wexel::__private::Err(_wexel::de::Error::custom(
            "data did not match any variant of untagged enum Either",
        ))
    }
}

#[test]
fn untagged_enum_tries_variants_in_order() {
    assert_tokens(&Either::Num(3), &[Token::U64(3)]);
    assert_de_tokens(&Either::Num(3), &[Token::U8(3)]);
    assert_tokens(&Either::Text("t".to_owned()), &[Token::Str("t")]);
    assert_tokens(&Either::Nothing, &[Token::Unit]);
    assert_de_tokens(&Either::Nothing, &[Token::None]);
    assert_de_tokens(
        &Either::Pair(Inner { a: 1, b: 2 }),
        &[
            Token::Map { len: Some(2) },
            Token::Str("b"),
            Token::U8(2),
            Token::Str("a"),
            Token::U8(1),
            Token::MapEnd,
        ],
    );
    assert_de_tokens_error::<Either>(
        &[Token::Bool(true)],
        "data did not match any variant of untagged enum Either",
    );
    let cases: &[(&str, Either)] = &[
        ("12", Either::Num(12)),
        (r#""twelve""#, Either::Text("twelve".to_owned())),
        ("null", Either::Nothing),
        (
            r#"{"a":1,"b":2,"c":[true]}"#,
            Either::Pair(Inner { a: 1, b: 2 }),
        ),
    ];
    for (json, value) in cases {
        assert_eq!(&wexel_json::from_str::<Either>(json).unwrap(), value);
        let text = wexel_json::to_string(value).unwrap();
        assert_eq!(&wexel_json::from_str::<Either>(&text).unwrap(), value);
    }
    assert_eq!(
        wexel_json::from_str::<Either>("-1")
            .unwrap_err()
            .to_string(),
        "data did not match any variant of untagged enum Either at line 1 column 2"
    );
}

// ---------------------------------------------------------------------------
// struct Outer { id: u32, #[flatten] inner: Inner, #[flatten] rest: BTreeMap<String, u8> }

#[derive(Debug, PartialEq)]
struct Outer {
    id: u32,
    inner: Inner,
    rest: BTreeMap<String, u8>,
}

impl _wexel::Serialize for Outer {
    fn serialize<__S>(&self, __serializer: __S) -> _wexel::__private::Result<__S::Ok, __S::Error>
    where
        __S: _wexel::Serializer,
    {
        let mut __wexel_state =
            _wexel::Serializer::serialize_map(__serializer, _wexel::__private::None)?;
        _wexel::ser::SerializeMap::serialize_entry(&mut __wexel_state, "id", &self.id)?;
        _wexel::Serialize::serialize(
            &&self.inner,
            _wexel::__private::ser::FlatMapSerializer(&mut __wexel_state),
        )?;
        _wexel::Serialize::serialize(
            &&self.rest,
            _wexel::__private::ser::FlatMapSerializer(&mut __wexel_state),
        )?;
        _wexel::ser::SerializeMap::end(__wexel_state)
    }
}

impl<'de> _wexel::Deserialize<'de> for Outer {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        #[allow(non_camel_case_types)]
        enum __Field<'de> {
            __field0,
            __other(_wexel::__private::de::Content<'de>),
        }
        struct __FieldVisitor;
        impl<'de> _wexel::de::Visitor<'de> for __FieldVisitor {
            type Value = __Field<'de>;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "field identifier")
            }
            fn visit_u64<__E>(self, __value: u64) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                _wexel::__private::Ok(__Field::__other(_wexel::__private::de::Content::U64(
                    __value,
                )))
            }
            fn visit_str<__E>(self, __value: &str) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    "id" => _wexel::__private::Ok(__Field::__field0),
                    _ => {
                        let __value = _wexel::__private::de::Content::String(
                            _wexel::__private::ToString::to_string(__value),
                        );
                        _wexel::__private::Ok(__Field::__other(__value))
                    }
                }
            }
            fn visit_borrowed_str<__E>(
                self,
                __value: &'de str,
            ) -> _wexel::__private::Result<Self::Value, __E>
            where
                __E: _wexel::de::Error,
            {
                match __value {
                    "id" => _wexel::__private::Ok(__Field::__field0),
                    _ => {
                        let __value = _wexel::__private::de::Content::Str(__value);
                        _wexel::__private::Ok(__Field::__other(__value))
                    }
                }
            }
        }
        impl<'de> _wexel::Deserialize<'de> for __Field<'de> {
            #[inline]
            fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
            where
                __D: _wexel::Deserializer<'de>,
            {
                _wexel::Deserializer::deserialize_identifier(__deserializer, __FieldVisitor)
            }
        }
        struct __Visitor<'de> {
            lifetime: _wexel::__private::PhantomData<&'de ()>,
        }
        impl<'de> _wexel::de::Visitor<'de> for __Visitor<'de> {
            type Value = Outer;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "struct Outer")
            }
            fn visit_map<__A>(
                self,
                mut __map: __A,
            ) -> _wexel::__private::Result<Self::Value, __A::Error>
            where
                __A: _wexel::de::MapAccess<'de>,
            {
                let mut __field0: _wexel::__private::Option<u32> = _wexel::__private::None;
                let mut __collect = _wexel::__private::Vec::<
                    _wexel::__private::Option<(
                        _wexel::__private::de::Content,
                        _wexel::__private::de::Content,
                    )>,
                >::new();
                while let _wexel::__private::Some(__key) =
                    _wexel::de::MapAccess::next_key::<__Field>(&mut __map)?
                {
                    match __key {
                        __Field::__field0 => {
                            if _wexel::__private::Option::is_some(&__field0) {
                                return _wexel::__private::Err(
                                    <__A::Error as _wexel::de::Error>::duplicate_field("id"),
                                );
                            }
                            __field0 = _wexel::__private::Some(
                                _wexel::de::MapAccess::next_value::<u32>(&mut __map)?,
                            );
                        }
                        __Field::__other(__name) => {
                            __collect.push(_wexel::__private::Some((
                                __name,
                                _wexel::de::MapAccess::next_value(&mut __map)?,
                            )));
                        }
                    }
                }
                let __field0 = match __field0 {
                    _wexel::__private::Some(__field0) => __field0,
                    _wexel::__private::None => _wexel::__private::de::missing_field("id")?,
                };
                let __field1: Inner = _wexel::de::Deserialize::deserialize(
                    _wexel::__private::de::FlatMapDeserializer(
                        &mut __collect,
                        _wexel::__private::PhantomData,
                    ),
                )?;
                let __field2: BTreeMap<String, u8> = _wexel::de::Deserialize::deserialize(
                    _wexel::__private::de::FlatMapDeserializer(
                        &mut __collect,
                        _wexel::__private::PhantomData,
                    ),
                )?;
                _wexel::__private::Ok(Outer {
                    id: __field0,
                    inner: __field1,
                    rest: __field2,
                })
            }
        }
        _wexel::Deserializer::deserialize_map(
            __deserializer,
            __Visitor {
                lifetime: _wexel::__private::PhantomData,
            },
        )
    }
}

#[test]
fn flattened_fields_share_one_map() {
    let outer = Outer {
        id: 1,
        inner: Inner { a: 2, b: 3 },
        rest: BTreeMap::from([("z".to_owned(), 9)]),
    };
    assert_tokens(
        &outer,
        &[
            Token::Map { len: None },
            Token::Str("id"),
            Token::U32(1),
            Token::Str("a"),
            Token::U8(2),
            Token::Str("b"),
            Token::U8(3),
            Token::Str("z"),
            Token::U8(9),
            Token::MapEnd,
        ],
    );
    let json = wexel_json::to_string(&outer).unwrap();
    assert_eq!(json, r#"{"id":1,"a":2,"b":3,"z":9}"#);
    assert_eq!(wexel_json::from_str::<Outer>(&json).unwrap(), outer);
    // The flattened struct claims its fields; the map gets what is left.
    assert_eq!(
        wexel_json::from_str::<Outer>(r#"{"z":9,"b":3,"id":1,"a":2}"#).unwrap(),
        outer
    );
    assert_eq!(
        wexel_json::from_str::<Outer>(r#"{"id":1,"a":2}"#)
            .unwrap_err()
            .to_string(),
        "missing field `b` at line 1 column 14"
    );
    assert_eq!(
        wexel_json::to_string(&Tagged(Outer {
            id: 0,
            inner: Inner { a: 0, b: 0 },
            rest: BTreeMap::new()
        }))
        .unwrap(),
        r#"{"t":"v","id":0,"a":0,"b":0}"#
    );
}

#[test]
fn flattening_rejects_values_without_entries() {
    struct FlatOf<T>(T);
    impl<T: _wexel::Serialize> _wexel::Serialize for FlatOf<T> {
        fn serialize<__S>(
            &self,
            __serializer: __S,
        ) -> _wexel::__private::Result<__S::Ok, __S::Error>
        where
            __S: _wexel::Serializer,
        {
            let mut __wexel_state =
                _wexel::Serializer::serialize_map(__serializer, _wexel::__private::None)?;
            _wexel::Serialize::serialize(
                &&self.0,
                _wexel::__private::ser::FlatMapSerializer(&mut __wexel_state),
            )?;
            _wexel::ser::SerializeMap::end(__wexel_state)
        }
    }
    assert_eq!(
        wexel_json::to_string(&FlatOf(5u8)).unwrap_err().to_string(),
        "can only flatten structs and maps (got an integer)"
    );
    assert_eq!(wexel_json::to_string(&FlatOf(None::<Inner>)).unwrap(), "{}");
    assert_eq!(
        wexel_json::to_string(&FlatOf(Shape::Circle(1))).unwrap(),
        r#"{"Circle":1}"#
    );
    assert_eq!(
        wexel_json::to_string(&FlatOf(Shape::Line(1, 2))).unwrap(),
        r#"{"Line":[1,2]}"#
    );
    assert_ser_tokens(
        &FlatOf(Shape::Rect { w: 4 }),
        &[
            Token::Map { len: None },
            Token::Str("Rect"),
            Token::Struct {
                name: "Rect",
                len: 1,
            },
            Token::Str("w"),
            Token::U8(4),
            Token::StructEnd,
            Token::MapEnd,
        ],
    );
}

// ---------------------------------------------------------------------------
// struct Borrowed<'a> { name: &'a str, #[borrow] note: Cow<'a, str> }

#[derive(Debug, PartialEq)]
struct Borrowed<'a> {
    name: &'a str,
    note: Cow<'a, str>,
}

impl<'de: 'a, 'a> _wexel::Deserialize<'de> for Borrowed<'a> {
    fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
    where
        __D: _wexel::Deserializer<'de>,
    {
        struct __DeserializeWith<'de: 'a, 'a> {
            value: Cow<'a, str>,
            phantom: _wexel::__private::PhantomData<Borrowed<'a>>,
            lifetime: _wexel::__private::PhantomData<&'de ()>,
        }
        impl<'de: 'a, 'a> _wexel::Deserialize<'de> for __DeserializeWith<'de, 'a> {
            fn deserialize<__D>(__deserializer: __D) -> _wexel::__private::Result<Self, __D::Error>
            where
                __D: _wexel::Deserializer<'de>,
            {
                _wexel::__private::Ok(__DeserializeWith {
                    value: _wexel::__private::de::borrow_cow_str(__deserializer)?,
                    phantom: _wexel::__private::PhantomData,
                    lifetime: _wexel::__private::PhantomData,
                })
            }
        }
        struct __Visitor<'de: 'a, 'a> {
            marker: _wexel::__private::PhantomData<Borrowed<'a>>,
            lifetime: _wexel::__private::PhantomData<&'de ()>,
        }
        impl<'de: 'a, 'a> _wexel::de::Visitor<'de> for __Visitor<'de, 'a> {
            type Value = Borrowed<'a>;
            fn expecting(
                &self,
                __formatter: &mut _wexel::__private::Formatter,
            ) -> _wexel::__private::fmt::Result {
                _wexel::__private::Formatter::write_str(__formatter, "struct Borrowed")
            }
            fn visit_map<__A>(
                self,
                mut __map: __A,
            ) -> _wexel::__private::Result<Self::Value, __A::Error>
            where
                __A: _wexel::de::MapAccess<'de>,
            {
                let mut __field0: _wexel::__private::Option<&'a str> = _wexel::__private::None;
                let mut __field1: _wexel::__private::Option<Cow<'a, str>> = _wexel::__private::None;
                while let _wexel::__private::Some(__key) =
                    _wexel::de::MapAccess::next_key::<&'de str>(&mut __map)?
                {
                    match __key {
                        "name" => {
                            __field0 =
                                _wexel::__private::Some(_wexel::de::MapAccess::next_value::<
                                    &'a str,
                                >(
                                    &mut __map
                                )?);
                        }
                        "note" => {
                            __field1 = _wexel::__private::Some(
                                match _wexel::de::MapAccess::next_value::<__DeserializeWith<'de, 'a>>(
                                    &mut __map,
                                ) {
                                    _wexel::__private::Ok(__wrapper) => __wrapper.value,
                                    _wexel::__private::Err(__err) => {
                                        return _wexel::__private::Err(__err);
                                    }
                                },
                            );
                        }
                        _ => {
                            let _ = _wexel::de::MapAccess::next_value::<_wexel::de::IgnoredAny>(
                                &mut __map,
                            )?;
                        }
                    }
                }
                let __field0 = match __field0 {
                    _wexel::__private::Some(__field0) => __field0,
                    _wexel::__private::None => _wexel::__private::de::missing_field("name")?,
                };
                let __field1 = match __field1 {
                    _wexel::__private::Some(__field1) => __field1,
                    _wexel::__private::None => {
                        return _wexel::__private::Err(
                            <__A::Error as _wexel::de::Error>::missing_field("note"),
                        )
                    }
                };
                _wexel::__private::Ok(Borrowed {
                    name: __field0,
                    note: __field1,
                })
            }
        }
        const FIELDS: &'static [&'static str] = &["name", "note"];
        _wexel::Deserializer::deserialize_struct(
            __deserializer,
            "Borrowed",
            FIELDS,
            __Visitor {
                marker: _wexel::__private::PhantomData,
                lifetime: _wexel::__private::PhantomData,
            },
        )
    }
}

#[test]
fn borrowed_fields_lend_from_the_input() {
    static TOKENS: [Token; 6] = [
        Token::Struct {
            name: "Borrowed",
            len: 2,
        },
        Token::BorrowedStr("name"),
        Token::BorrowedStr("n"),
        Token::BorrowedStr("note"),
        Token::BorrowedStr("lent"),
        Token::StructEnd,
    ];
    assert_de_tokens(
        &Borrowed {
            name: "n",
            note: Cow::Borrowed("lent"),
        },
        &TOKENS,
    );
    let input = String::from(r#"{"name":"n","note":"lent","x":1}"#);
    let value: Borrowed = wexel_json::from_str(&input).unwrap();
    assert!(matches!(value.note, Cow::Borrowed(_)));
    assert_eq!(value.name, "n");
    // An escaped note cannot be lent and is owned; an escaped name fails.
    let value: Borrowed = wexel_json::from_str(r#"{"name":"n","note":"\u0041"}"#).unwrap();
    assert_eq!(value.note, Cow::<str>::Owned("A".to_owned()));
    assert_eq!(
        wexel_json::from_str::<Borrowed>(r#"{"name":"\n","note":""}"#)
            .unwrap_err()
            .to_string(),
        "invalid type: string \"\\n\", expected a borrowed string at line 1 column 13"
    );
    assert_eq!(
        wexel_json::from_str::<Borrowed>(r#"{"name":"n"}"#)
            .unwrap_err()
            .to_string(),
        "missing field `note` at line 1 column 12"
    );
}
