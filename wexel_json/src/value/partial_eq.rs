//! Comparisons of a [`Value`] with Rust strings, booleans and numbers, in
//! both directions.
//!
//! A value equals an integer when it is an integer of that value, and equals
//! a float when it is a number whose `f64` reading (integers converted)
//! equals it; a string or a boolean equals only a value of that kind.
//!
//! ```
//! use wexel_json::json;
//!
//! assert!(json!("a") == "a" && "a" == json!("a"));
//! assert!(json!(1) == 1u8 && -1i64 == json!(-1));
//! assert!(json!(1) == 1.0 && json!(1.0) != 1);
//! assert!(json!(true) != "true");
//! ```

use super::Value;

fn eq_i64(value: &Value, other: i64) -> bool {
    value.as_i64() == Some(other)
}

fn eq_u64(value: &Value, other: u64) -> bool {
    value.as_u64() == Some(other)
}

fn eq_f32(value: &Value, other: f32) -> bool {
    value.as_f64().is_some_and(|v| v as f32 == other)
}

fn eq_f64(value: &Value, other: f64) -> bool {
    value.as_f64() == Some(other)
}

fn eq_bool(value: &Value, other: bool) -> bool {
    value.as_bool() == Some(other)
}

fn eq_str(value: &Value, other: &str) -> bool {
    value.as_str() == Some(other)
}

impl PartialEq<str> for Value {
    fn eq(&self, other: &str) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<&str> for Value {
    fn eq(&self, other: &&str) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<Value> for str {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

impl PartialEq<Value> for &str {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

impl PartialEq<String> for Value {
    fn eq(&self, other: &String) -> bool {
        eq_str(self, other)
    }
}

impl PartialEq<Value> for String {
    fn eq(&self, other: &Value) -> bool {
        eq_str(other, self)
    }
}

macro_rules! partial_eq_primitive {
    ($($eq:ident: $wide:ty => [$($ty:ty)*],)*) => {$($(
        impl PartialEq<$ty> for Value {
            #[allow(clippy::unnecessary_cast)]
            fn eq(&self, other: &$ty) -> bool {
                $eq(self, *other as $wide)
            }
        }

        impl PartialEq<Value> for $ty {
            #[allow(clippy::unnecessary_cast)]
            fn eq(&self, other: &Value) -> bool {
                $eq(other, *self as $wide)
            }
        }

        impl PartialEq<$ty> for &Value {
            #[allow(clippy::unnecessary_cast)]
            fn eq(&self, other: &$ty) -> bool {
                $eq(self, *other as $wide)
            }
        }

        impl PartialEq<$ty> for &mut Value {
            #[allow(clippy::unnecessary_cast)]
            fn eq(&self, other: &$ty) -> bool {
                $eq(self, *other as $wide)
            }
        }
    )*)*};
}

partial_eq_primitive! {
    eq_i64: i64 => [i8 i16 i32 i64 isize],
    eq_u64: u64 => [u8 u16 u32 u64 usize],
    eq_f32: f32 => [f32],
    eq_f64: f64 => [f64],
    eq_bool: bool => [bool],
}
