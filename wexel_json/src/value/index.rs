//! Indexing a [`Value`] by object key or array position.

use std::ops;

use super::{kind, Map, Value};

/// What a [`Value`] can be indexed with: a key (`str`, `String`) selects an
/// object entry, a position (`usize`) an array element. References to these
/// work too. The trait is sealed; it serves [`Value::get`],
/// [`Value::get_mut`] and `value[...]`.
///
/// ```
/// use wexel_json::{json, value::Index, Value};
///
/// fn first<I: Index>(value: &Value, index: I) -> Option<&Value> {
///     value.get(index)
/// }
///
/// let value = json!({"a": [true]});
/// assert_eq!(first(&value, "a").and_then(|a| first(a, 0)), Some(&json!(true)));
/// ```
pub trait Index: private::Sealed {
    /// The element or entry this index selects in `value`, if any.
    #[doc(hidden)]
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value>;

    /// The element or entry this index selects in `value`, mutable, if any.
    #[doc(hidden)]
    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value>;

    /// The element or entry for `value[index] = ...`: a missing object key
    /// is inserted as `null`, and `null` indexed by a key becomes an object.
    /// Panics where that cannot be done.
    #[doc(hidden)]
    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value;
}

impl Index for usize {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        match value {
            Value::Array(list) => list.get(*self),
            _ => None,
        }
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        match value {
            Value::Array(list) => list.get_mut(*self),
            _ => None,
        }
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        match value {
            Value::Array(list) => {
                let len = list.len();
                list.get_mut(*self).unwrap_or_else(|| {
                    panic!(
                        "index {} out of bounds for a JSON array of length {}",
                        self, len
                    )
                })
            }
            other => panic!(
                "cannot index into a JSON {} with the number {}",
                kind(other),
                self
            ),
        }
    }
}

impl Index for str {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        match value {
            Value::Object(map) => map.get(self),
            _ => None,
        }
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        match value {
            Value::Object(map) => map.get_mut(self),
            _ => None,
        }
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        if value.is_null() {
            *value = Value::Object(Map::new());
        }
        match value {
            Value::Object(map) => map.entry(self).or_insert(Value::Null),
            other => panic!(
                "cannot index into a JSON {} with the key {:?}",
                kind(other),
                self
            ),
        }
    }
}

impl Index for String {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        self.as_str().index_into(value)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        self.as_str().index_into_mut(value)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        self.as_str().index_or_insert(value)
    }
}

impl<T: ?Sized + Index> Index for &T {
    fn index_into<'v>(&self, value: &'v Value) -> Option<&'v Value> {
        (**self).index_into(value)
    }

    fn index_into_mut<'v>(&self, value: &'v mut Value) -> Option<&'v mut Value> {
        (**self).index_into_mut(value)
    }

    fn index_or_insert<'v>(&self, value: &'v mut Value) -> &'v mut Value {
        (**self).index_or_insert(value)
    }
}

mod private {
    pub trait Sealed {}
    impl Sealed for usize {}
    impl Sealed for str {}
    impl Sealed for String {}
    impl<T: ?Sized + Sealed> Sealed for &T {}
}

/// `value["key"]` and `value[i]`: the entry or element, or `null` when
/// there is none or the value is of another kind. Reading never panics.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let value = json!({"list": [1, 2]});
/// assert_eq!(value["list"][1], 2);
/// assert_eq!(value["list"][9], Value::Null);
/// assert_eq!(value["nope"]["deeper"], Value::Null);
/// assert_eq!(value[0], Value::Null);
/// ```
impl<I: Index> ops::Index<I> for Value {
    type Output = Value;

    fn index(&self, index: I) -> &Value {
        static NULL: Value = Value::Null;
        index.index_into(self).unwrap_or(&NULL)
    }
}

/// `value["key"] = ...` and `value[i] = ...`.
///
/// A key on an object inserts `null` first when the key is missing; a key
/// on `null` turns it into an empty object first, so nested objects can be
/// built by assignment. A position must lie within an array.
///
/// # Panics
///
/// For a key on anything but an object or `null`, a position on anything
/// but an array, and a position past the end of an array.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let mut value = Value::Null;
/// value["a"]["b"] = json!(1);
/// value["list"] = json!([0, 0]);
/// value["list"][1] = json!(5);
/// assert_eq!(value, json!({"a": {"b": 1}, "list": [0, 5]}));
/// ```
impl<I: Index> ops::IndexMut<I> for Value {
    fn index_mut(&mut self, index: I) -> &mut Value {
        index.index_or_insert(self)
    }
}
