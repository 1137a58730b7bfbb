//! Helper macros for writing deserializers.

/// Writes `Deserializer` methods that all forward to `deserialize_any`.
///
/// A self-describing format implements `deserialize_any` (and the few
/// methods it treats specially) and lists the rest:
///
/// ```
/// use wexel::de::{self, Deserializer, Visitor};
///
/// struct Always42;
///
/// impl<'de> Deserializer<'de> for Always42 {
///     type Error = de::value::Error;
///
///     fn deserialize_any<V: Visitor<'de>>(self, visitor: V) -> Result<V::Value, Self::Error> {
///         visitor.visit_u8(42)
///     }
///
///     wexel::forward_to_deserialize_any! {
///         bool i8 i16 i32 i64 i128 u8 u16 u32 u64 u128 f32 f64 char str string
///         bytes byte_buf option unit unit_struct newtype_struct seq tuple
///         tuple_struct map struct enum identifier ignored_any
///     }
/// }
///
/// let n: u32 = wexel::Deserialize::deserialize(Always42).unwrap();
/// assert_eq!(n, 42);
/// ```
#[macro_export]
macro_rules! forward_to_deserialize_any {
    ($($kind:ident)*) => {
        $($crate::__forward_to_deserialize_any_kind! { $kind })*
    };
}

#[doc(hidden)]
#[macro_export]
macro_rules! __forward_to_deserialize_any_kind {
    (bool) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_bool() }
    };
    (i8) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_i8() }
    };
    (i16) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_i16() }
    };
    (i32) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_i32() }
    };
    (i64) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_i64() }
    };
    (i128) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_i128() }
    };
    (u8) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_u8() }
    };
    (u16) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_u16() }
    };
    (u32) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_u32() }
    };
    (u64) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_u64() }
    };
    (u128) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_u128() }
    };
    (f32) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_f32() }
    };
    (f64) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_f64() }
    };
    (char) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_char() }
    };
    (str) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_str() }
    };
    (string) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_string() }
    };
    (bytes) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_bytes() }
    };
    (byte_buf) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_byte_buf() }
    };
    (option) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_option() }
    };
    (unit) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_unit() }
    };
    (unit_struct) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_unit_struct(name: &'static str) }
    };
    (newtype_struct) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_newtype_struct(name: &'static str) }
    };
    (seq) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_seq() }
    };
    (tuple) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_tuple(len: usize) }
    };
    (tuple_struct) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_tuple_struct(name: &'static str, len: usize)
        }
    };
    (map) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_map() }
    };
    (struct) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_struct(name: &'static str, fields: &'static [&'static str])
        }
    };
    (enum) => {
        $crate::__forward_to_deserialize_any_method! {
            deserialize_enum(name: &'static str, variants: &'static [&'static str])
        }
    };
    (identifier) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_identifier() }
    };
    (ignored_any) => {
        $crate::__forward_to_deserialize_any_method! { deserialize_ignored_any() }
    };
}

#[doc(hidden)]
#[macro_export]
macro_rules! __forward_to_deserialize_any_method {
    ($method:ident($($arg:ident : $ty:ty),*)) => {
        #[inline]
        fn $method<__V>(
            self,
            $($arg: $ty,)*
            visitor: __V,
        ) -> $crate::__private::Result<__V::Value, <Self as $crate::de::Deserializer<'de>>::Error>
        where
            __V: $crate::de::Visitor<'de>,
        {
            $(let _ = $arg;)*
            self.deserialize_any(visitor)
        }
    };
}
