//! Conversions of Rust values into [`Value`].

use std::borrow::Cow;

use super::{Map, Number, Value};

macro_rules! from_integer {
    ($($ty:ty)*) => {$(
        impl From<$ty> for Value {
            #[doc = concat!("A number for a `", stringify!($ty), "`, held exactly.")]
            #[inline]
            fn from(value: $ty) -> Value {
                Value::Number(Number::from(value))
            }
        }
    )*};
}

from_integer!(u8 u16 u32 u64 usize i8 i16 i32 i64 isize);

impl From<f64> for Value {
    /// A number for a finite float; NaN and infinities become `null`.
    ///
    /// ```
    /// use wexel_json::Value;
    ///
    /// assert_eq!(Value::from(1.5), 1.5);
    /// assert_eq!(Value::from(f64::NAN), Value::Null);
    /// ```
    #[inline]
    fn from(value: f64) -> Value {
        Number::from_f64(value).map_or(Value::Null, Value::Number)
    }
}

impl From<f32> for Value {
    /// A number for a finite float, widened to `f64`; NaN and infinities
    /// become `null`.
    ///
    /// ```
    /// use wexel_json::Value;
    ///
    /// assert_eq!(Value::from(0.5f32), 0.5);
    /// assert_eq!(Value::from(f32::INFINITY), Value::Null);
    /// ```
    #[inline]
    fn from(value: f32) -> Value {
        Value::from(f64::from(value))
    }
}

impl From<bool> for Value {
    /// `true` or `false`.
    ///
    /// ```
    /// assert_eq!(wexel_json::Value::from(true), true);
    /// ```
    #[inline]
    fn from(value: bool) -> Value {
        Value::Bool(value)
    }
}

impl From<String> for Value {
    /// A string.
    ///
    /// ```
    /// assert_eq!(wexel_json::Value::from("a".to_owned()), "a");
    /// ```
    #[inline]
    fn from(value: String) -> Value {
        Value::String(value)
    }
}

impl From<&str> for Value {
    /// A string, copied.
    ///
    /// ```
    /// assert_eq!(wexel_json::Value::from("a"), "a");
    /// ```
    #[inline]
    fn from(value: &str) -> Value {
        Value::String(value.to_owned())
    }
}

impl<'a> From<Cow<'a, str>> for Value {
    /// A string, copied when borrowed.
    ///
    /// ```
    /// use std::borrow::Cow;
    ///
    /// assert_eq!(wexel_json::Value::from(Cow::Borrowed("a")), "a");
    /// ```
    #[inline]
    fn from(value: Cow<'a, str>) -> Value {
        Value::String(value.into_owned())
    }
}

impl From<Number> for Value {
    /// The number.
    ///
    /// ```
    /// use wexel_json::{Number, Value};
    ///
    /// assert_eq!(Value::from(Number::from(3u8)), 3);
    /// ```
    #[inline]
    fn from(value: Number) -> Value {
        Value::Number(value)
    }
}

impl From<Map<String, Value>> for Value {
    /// An object with the map's entries.
    ///
    /// ```
    /// use wexel_json::{json, Map, Value};
    ///
    /// let mut map = Map::new();
    /// map.insert("a".to_owned(), json!(1));
    /// assert_eq!(Value::from(map), json!({"a": 1}));
    /// ```
    #[inline]
    fn from(value: Map<String, Value>) -> Value {
        Value::Object(value)
    }
}

impl<T: Into<Value>> From<Vec<T>> for Value {
    /// An array of the converted elements.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// assert_eq!(Value::from(vec![1, 2]), json!([1, 2]));
    /// ```
    fn from(value: Vec<T>) -> Value {
        Value::Array(value.into_iter().map(Into::into).collect())
    }
}

impl<T: Clone + Into<Value>> From<&[T]> for Value {
    /// An array of the converted elements, cloned.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let names = ["a", "b"];
    /// assert_eq!(Value::from(&names[..]), json!(["a", "b"]));
    /// ```
    fn from(value: &[T]) -> Value {
        Value::Array(value.iter().cloned().map(Into::into).collect())
    }
}

impl<T: Into<Value>, const N: usize> From<[T; N]> for Value {
    /// An array of the converted elements.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// assert_eq!(Value::from([true, false]), json!([true, false]));
    /// ```
    fn from(value: [T; N]) -> Value {
        Value::Array(value.into_iter().map(Into::into).collect())
    }
}

impl<T: Into<Value>> From<Option<T>> for Value {
    /// The converted value, or `null` for `None`.
    ///
    /// ```
    /// use wexel_json::Value;
    ///
    /// assert_eq!(Value::from(Some(1)), 1);
    /// assert_eq!(Value::from(None::<i32>), Value::Null);
    /// ```
    fn from(value: Option<T>) -> Value {
        value.map_or(Value::Null, Into::into)
    }
}

impl From<()> for Value {
    /// `null`.
    ///
    /// ```
    /// assert_eq!(wexel_json::Value::from(()), wexel_json::Value::Null);
    /// ```
    #[inline]
    fn from((): ()) -> Value {
        Value::Null
    }
}

impl<T: Into<Value>> FromIterator<T> for Value {
    /// An array of the converted items.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let value: Value = (1..=3).collect();
    /// assert_eq!(value, json!([1, 2, 3]));
    /// ```
    fn from_iter<I: IntoIterator<Item = T>>(iter: I) -> Value {
        Value::Array(iter.into_iter().map(Into::into).collect())
    }
}

impl<K: Into<String>, V: Into<Value>> FromIterator<(K, V)> for Value {
    /// An object of the converted pairs; a later pair replaces an earlier
    /// one with the same key.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let value: Value = [("a", 1), ("b", 2)].into_iter().collect();
    /// assert_eq!(value, json!({"a": 1, "b": 2}));
    /// ```
    fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Value {
        Value::Object(
            iter.into_iter()
                .map(|(key, value)| (key.into(), value.into()))
                .collect(),
        )
    }
}
