//! [`Map`], the key-value store of a JSON object, with its entry API and
//! iterators.
//!
//! By default a map keeps its entries sorted by key, so iteration, printing
//! and serialization visit keys in order. With the cargo feature
//! `preserve_order` a map keeps insertion order instead: iteration visits
//! entries in the order they were first inserted, and replacing the value of
//! an existing key keeps the key's place. Equality and hashing ignore the
//! order in both builds: two maps are equal when they hold the same entries.
//!
//! ```
//! use wexel_json::{json, Map, Value};
//!
//! let mut map = Map::new();
//! map.insert("b".to_owned(), json!(2));
//! map.insert("a".to_owned(), json!(1));
//! let keys: Vec<&str> = map.keys().map(String::as_str).collect();
//! if cfg!(feature = "preserve_order") {
//!     assert_eq!(keys, ["b", "a"]);
//! } else {
//!     assert_eq!(keys, ["a", "b"]);
//! }
//! assert_eq!(Value::Object(map), json!({"a": 1, "b": 2}));
//! ```

use std::borrow::Borrow;
use std::fmt;
use std::hash::{Hash, Hasher};
use std::iter::FusedIterator;
use std::marker::PhantomData;
use std::ops;

use wexel::de::{Deserialize, Deserializer, MapAccess, Visitor};
use wexel::ser::{Serialize, SerializeMap, Serializer};

use crate::value::Value;

#[cfg(feature = "preserve_order")]
mod indexed;

#[cfg(not(feature = "preserve_order"))]
mod imp {
    use std::collections::btree_map;
    pub(super) type Inner<K, V> = btree_map::BTreeMap<K, V>;
    pub(super) type Iter<'a, K, V> = btree_map::Iter<'a, K, V>;
    pub(super) type IterMut<'a, K, V> = btree_map::IterMut<'a, K, V>;
    pub(super) type IntoIter<K, V> = btree_map::IntoIter<K, V>;
    pub(super) use btree_map::{Entry, OccupiedEntry, VacantEntry};
}

#[cfg(feature = "preserve_order")]
mod imp {
    pub(super) type Inner<K, V> = super::indexed::IndexedMap<K, V>;
    pub(super) type Iter<'a, K, V> = super::indexed::Iter<'a, K, V>;
    pub(super) type IterMut<'a, K, V> = super::indexed::IterMut<'a, K, V>;
    pub(super) type IntoIter<K, V> = super::indexed::IntoIter<K, V>;
    pub(super) use super::indexed::{Entry, OccupiedEntry, VacantEntry};
}

/// A map of keys to values: the entries of a JSON object.
///
/// The type parameters default to what a JSON object holds, so `Map` on its
/// own is `Map<String, Value>`. Lookups take any borrowed form of the key,
/// `&str` for `String` keys.
///
/// Entries are sorted by key unless the `preserve_order` feature is on, in
/// which case they keep insertion order (see the [module](self) docs).
///
/// ```
/// use wexel_json::{json, Map, Value};
///
/// let mut map = Map::new();
/// map.insert("name".to_owned(), json!("wexel"));
/// map.insert("stars".to_owned(), json!(5));
/// assert_eq!(map["name"], "wexel");
/// assert_eq!(map.get("stars").and_then(Value::as_u64), Some(5));
/// assert!(map.get("missing").is_none());
/// ```
#[derive(Clone)]
pub struct Map<K = String, V = Value> {
    map: imp::Inner<K, V>,
}

impl Map<String, Value> {
    /// An empty map.
    ///
    /// ```
    /// let map = wexel_json::Map::new();
    /// assert!(map.is_empty());
    /// ```
    #[inline]
    pub fn new() -> Self {
        Map {
            map: imp::Inner::default(),
        }
    }

    /// An empty map with room for `capacity` entries (the sorted build, which
    /// allocates per node, ignores the hint).
    ///
    /// ```
    /// let mut map = wexel_json::Map::with_capacity(2);
    /// map.insert("a".to_owned(), 1.into());
    /// assert_eq!(map.len(), 1);
    /// ```
    #[inline]
    pub fn with_capacity(capacity: usize) -> Self {
        #[cfg(feature = "preserve_order")]
        let map = imp::Inner::with_capacity(capacity);
        #[cfg(not(feature = "preserve_order"))]
        let map = {
            let _ = capacity;
            imp::Inner::new()
        };
        Map { map }
    }
}

impl<K, V> Default for Map<K, V> {
    /// An empty map, of any key and value types.
    ///
    /// ```
    /// let map: wexel_json::Map<u32, bool> = Default::default();
    /// assert_eq!(map.len(), 0);
    /// ```
    #[inline]
    fn default() -> Self {
        Map {
            map: imp::Inner::default(),
        }
    }
}

impl<K, V> Map<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// let map: wexel_json::Map = [("a".to_owned(), 1.into())].into_iter().collect();
    /// assert_eq!(map.len(), 1);
    /// ```
    #[inline]
    pub fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// assert!(wexel_json::Map::new().is_empty());
    /// ```
    #[inline]
    pub fn is_empty(&self) -> bool {
        self.map.len() == 0
    }

    /// Removes every entry.
    ///
    /// ```
    /// let mut map = wexel_json::Map::new();
    /// map.insert("a".to_owned(), 1.into());
    /// map.clear();
    /// assert!(map.is_empty());
    /// ```
    #[inline]
    pub fn clear(&mut self) {
        self.map.clear();
    }

    /// The entries, in the map's order.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let value = json!({"a": 1, "b": 2});
    /// let sum: u64 = value.as_object().unwrap().iter().map(|(_, v)| v.as_u64().unwrap()).sum();
    /// assert_eq!(sum, 3);
    /// ```
    #[inline]
    pub fn iter(&self) -> Iter<'_, K, V> {
        Iter {
            inner: self.map.iter(),
        }
    }

    /// The entries with their values mutable, in the map's order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1, "b": 2});
    /// for (_, v) in value.as_object_mut().unwrap().iter_mut() {
    ///     *v = json!(v.as_u64().unwrap() * 10);
    /// }
    /// assert_eq!(value, json!({"a": 10, "b": 20}));
    /// ```
    #[inline]
    pub fn iter_mut(&mut self) -> IterMut<'_, K, V> {
        IterMut {
            inner: self.map.iter_mut(),
        }
    }

    /// The keys, in the map's order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": 1});
    /// assert_eq!(value.as_object().unwrap().keys().next().unwrap(), "a");
    /// ```
    #[inline]
    pub fn keys(&self) -> Keys<'_, K, V> {
        Keys {
            inner: self.map.iter(),
        }
    }

    /// The values, in the map's order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": true});
    /// assert_eq!(value.as_object().unwrap().values().next().unwrap(), &true);
    /// ```
    #[inline]
    pub fn values(&self) -> Values<'_, K, V> {
        Values {
            inner: self.map.iter(),
        }
    }

    /// The values, mutable, in the map's order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1, "b": 2});
    /// for v in value.as_object_mut().unwrap().values_mut() {
    ///     v.take();
    /// }
    /// assert_eq!(value, json!({"a": null, "b": null}));
    /// ```
    #[inline]
    pub fn values_mut(&mut self) -> ValuesMut<'_, K, V> {
        ValuesMut {
            inner: self.map.iter_mut(),
        }
    }

    /// The values by value, in the map's order.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let Value::Object(map) = json!({"a": [1]}) else { unreachable!() };
    /// let values: Vec<Value> = map.into_values().collect();
    /// assert_eq!(values, [json!([1])]);
    /// ```
    #[inline]
    pub fn into_values(self) -> IntoValues<K, V> {
        IntoValues {
            inner: self.map.into_iter(),
        }
    }

    /// The keys by value, in the map's order.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let Value::Object(map) = json!({"a": 1}) else { unreachable!() };
    /// assert_eq!(map.into_keys().collect::<Vec<_>>(), ["a"]);
    /// ```
    #[inline]
    pub fn into_keys(self) -> IntoKeys<K, V> {
        IntoKeys {
            inner: self.map.into_iter(),
        }
    }
}

impl<K: Ord + Hash, V> Map<K, V> {
    /// Inserts `value` under `key` and returns the value that was there.
    ///
    /// When the key was present its value is replaced and, with
    /// `preserve_order`, the entry keeps its place.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut map = Map::new();
    /// assert_eq!(map.insert("a".to_owned(), json!(1)), None);
    /// assert_eq!(map.insert("a".to_owned(), json!(2)), Some(json!(1)));
    /// assert_eq!(map["a"], 2);
    /// ```
    #[inline]
    pub fn insert(&mut self, key: K, value: V) -> Option<V> {
        self.map.insert(key, value)
    }

    /// The value under `key`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": 1});
    /// let map = value.as_object().unwrap();
    /// assert_eq!(map.get("a"), Some(&json!(1)));
    /// assert_eq!(map.get(&"a".to_owned()), Some(&json!(1)));
    /// assert_eq!(map.get("b"), None);
    /// ```
    #[inline]
    pub fn get<Q>(&self, key: &Q) -> Option<&V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.map.get(key)
    }

    /// The value under `key`, mutable.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1});
    /// *value.as_object_mut().unwrap().get_mut("a").unwrap() = json!("one");
    /// assert_eq!(value, json!({"a": "one"}));
    /// ```
    #[inline]
    pub fn get_mut<Q>(&mut self, key: &Q) -> Option<&mut V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.map.get_mut(key)
    }

    /// The stored key and its value.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": 1});
    /// let (key, v) = value.as_object().unwrap().get_key_value("a").unwrap();
    /// assert_eq!((key.as_str(), v), ("a", &json!(1)));
    /// ```
    #[inline]
    pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&K, &V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.map.get_key_value(key)
    }

    /// Whether there is an entry under `key`.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": null});
    /// assert!(value.as_object().unwrap().contains_key("a"));
    /// assert!(!value.as_object().unwrap().contains_key("b"));
    /// ```
    #[inline]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.map.contains_key(key)
    }

    /// Removes the entry under `key` and returns its value.
    ///
    /// The other entries keep their order: with `preserve_order` this is
    /// [`shift_remove`](Map::shift_remove), which moves the later entries
    /// forward (linear in the map's size); [`swap_remove`](Map::swap_remove)
    /// is the constant-time alternative that does not keep order.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let mut value = json!({"a": 1, "b": 2, "c": 3});
    /// let map = value.as_object_mut().unwrap();
    /// assert_eq!(map.remove("b"), Some(json!(2)));
    /// assert_eq!(map.remove("b"), None);
    /// assert_eq!(map.keys().collect::<Vec<_>>(), ["a", "c"]);
    /// ```
    #[inline]
    pub fn remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.shift_remove(key)
    }

    /// Removes the entry under `key` and returns the stored key and its
    /// value; the other entries keep their order, as with
    /// [`remove`](Map::remove).
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1});
    /// let entry = value.as_object_mut().unwrap().remove_entry("a");
    /// assert_eq!(entry, Some(("a".to_owned(), json!(1))));
    /// ```
    #[inline]
    pub fn remove_entry<Q>(&mut self, key: &Q) -> Option<(K, V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.map.remove_entry(key)
    }

    /// Removes the entry under `key`, keeping the order of the other entries
    /// (the same as [`remove`](Map::remove)).
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1, "b": 2, "c": 3});
    /// let map = value.as_object_mut().unwrap();
    /// map.shift_remove("a");
    /// assert_eq!(map.keys().collect::<Vec<_>>(), ["b", "c"]);
    /// ```
    #[inline]
    pub fn shift_remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        self.remove_entry(key).map(|(_, value)| value)
    }

    /// Removes the entry under `key` in constant time. With
    /// `preserve_order` the last entry takes the removed entry's place; the
    /// sorted build stays sorted.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1, "b": 2, "c": 3});
    /// let map = value.as_object_mut().unwrap();
    /// assert_eq!(map.swap_remove("a"), Some(json!(1)));
    /// let keys: Vec<_> = map.keys().collect();
    /// if cfg!(feature = "preserve_order") {
    ///     assert_eq!(keys, ["c", "b"]);
    /// } else {
    ///     assert_eq!(keys, ["b", "c"]);
    /// }
    /// ```
    #[inline]
    pub fn swap_remove<Q>(&mut self, key: &Q) -> Option<V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Ord + Eq + Hash,
    {
        #[cfg(feature = "preserve_order")]
        let removed = self.map.swap_remove_entry(key);
        #[cfg(not(feature = "preserve_order"))]
        let removed = self.map.remove_entry(key);
        removed.map(|(_, value)| value)
    }

    /// The entry under `key`, for reading, inserting or updating in place.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut counts = Map::new();
    /// for word in ["a", "b", "a"] {
    ///     let count = counts.entry(word).or_insert(json!(0));
    ///     *count = json!(count.as_u64().unwrap() + 1);
    /// }
    /// assert_eq!(counts["a"], 2);
    /// assert_eq!(counts["b"], 1);
    /// ```
    pub fn entry<S: Into<K>>(&mut self, key: S) -> Entry<'_, K, V> {
        match self.map.entry(key.into()) {
            imp::Entry::Vacant(inner) => Entry::Vacant(VacantEntry { inner }),
            imp::Entry::Occupied(inner) => Entry::Occupied(OccupiedEntry { inner }),
        }
    }

    /// Keeps only the entries for which `keep` returns `true`, in order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let mut value = json!({"a": 1, "b": null, "c": 3});
    /// value.as_object_mut().unwrap().retain(|_, v| !v.is_null());
    /// assert_eq!(value, json!({"a": 1, "c": 3}));
    /// ```
    #[inline]
    pub fn retain<F: FnMut(&K, &mut V) -> bool>(&mut self, keep: F) {
        self.map.retain(keep);
    }

    /// Moves every entry of `other` into this map, leaving `other` empty. An
    /// entry of `other` replaces one with the same key here.
    ///
    /// ```
    /// use wexel_json::{json, Value};
    ///
    /// let mut a = json!({"x": 1, "y": 2});
    /// let mut b = json!({"y": 20, "z": 30});
    /// a.as_object_mut().unwrap().append(b.as_object_mut().unwrap());
    /// assert_eq!(a, json!({"x": 1, "y": 20, "z": 30}));
    /// assert_eq!(b, json!({}));
    /// ```
    pub fn append(&mut self, other: &mut Self) {
        self.map.append(&mut other.map);
    }

    /// Puts the entries in key order. The sorted build is always in key
    /// order; with `preserve_order` this reorders the entries once, and later
    /// insertions go at the end again.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut map = Map::new();
    /// map.insert("b".to_owned(), json!(2));
    /// map.insert("a".to_owned(), json!(1));
    /// map.sort_keys();
    /// assert_eq!(map.keys().collect::<Vec<_>>(), ["a", "b"]);
    /// ```
    pub fn sort_keys(&mut self) {
        #[cfg(feature = "preserve_order")]
        self.map.sort_keys();
    }
}

impl<K: fmt::Debug, V: fmt::Debug> fmt::Debug for Map<K, V> {
    /// The entries as a map, in the map's order.
    ///
    /// ```
    /// use wexel_json::json;
    ///
    /// let value = json!({"a": 1});
    /// assert_eq!(format!("{:?}", value.as_object().unwrap()), r#"{"a": Number(1)}"#);
    /// ```
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// Two maps are equal when they hold the same keys with equal values,
/// whatever their order.
///
/// ```
/// use wexel_json::{json, Map};
///
/// let mut a = Map::new();
/// a.insert("x".to_owned(), json!(1));
/// a.insert("y".to_owned(), json!(2));
/// let mut b = Map::new();
/// b.insert("y".to_owned(), json!(2));
/// b.insert("x".to_owned(), json!(1));
/// assert_eq!(a, b);
/// ```
impl<K: Ord + Hash, V: PartialEq> PartialEq for Map<K, V> {
    fn eq(&self, other: &Self) -> bool {
        // Sorted maps with the same entries list them in the same order, so
        // comparing in order is enough there.
        #[cfg(feature = "preserve_order")]
        let equal = self.len() == other.len()
            && self
                .iter()
                .all(|(key, value)| other.get(key).is_some_and(|v| *value == *v));
        #[cfg(not(feature = "preserve_order"))]
        let equal = self.map == other.map;
        equal
    }
}

/// Map equality is an equivalence when value equality is.
///
/// ```
/// use std::collections::HashSet;
/// use wexel_json::json;
///
/// let set: HashSet<_> = [json!({"a": 1}), json!({"a": 1})].into_iter().collect();
/// assert_eq!(set.len(), 1);
/// ```
impl<K: Ord + Hash, V: Eq> Eq for Map<K, V> {}

/// Hashes the entries regardless of their order, so that equal maps hash
/// alike in both builds.
///
/// ```
/// use std::collections::HashSet;
/// use wexel_json::{json, Map};
///
/// let mut a = Map::new();
/// a.insert("x".to_owned(), json!(1));
/// a.insert("y".to_owned(), json!(2));
/// let mut b = Map::new();
/// b.insert("y".to_owned(), json!(2));
/// b.insert("x".to_owned(), json!(1));
/// let set: HashSet<Map> = [a, b].into_iter().collect();
/// assert_eq!(set.len(), 1);
/// ```
impl<K: Ord + Hash, V: Hash> Hash for Map<K, V> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        state.write_usize(self.len());
        #[cfg(feature = "preserve_order")]
        {
            // A sum of per-entry hashes does not depend on the order. Each
            // entry is hashed with fixed keys so that every map combines its
            // entries alike.
            let entry_hash = |key: &K, value: &V| {
                let mut hasher = std::collections::hash_map::DefaultHasher::new();
                key.hash(&mut hasher);
                value.hash(&mut hasher);
                hasher.finish()
            };
            let sum = self
                .iter()
                .fold(0u64, |sum, (k, v)| sum.wrapping_add(entry_hash(k, v)));
            state.write_u64(sum);
        }
        #[cfg(not(feature = "preserve_order"))]
        for (key, value) in self {
            key.hash(state);
            value.hash(state);
        }
    }
}

/// `map["key"]`: the value under a key, or `null` when there is none.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let value = json!({"a": 1});
/// let map = value.as_object().unwrap();
/// assert_eq!(map["a"], 1);
/// assert_eq!(map["b"], Value::Null);
/// ```
impl<Q> ops::Index<&Q> for Map<String, Value>
where
    String: Borrow<Q>,
    Q: ?Sized + Ord + Eq + Hash,
{
    type Output = Value;
    fn index(&self, key: &Q) -> &Value {
        static NULL: Value = Value::Null;
        self.get(key).unwrap_or(&NULL)
    }
}

/// `map["key"] = ...`: the value under a key, mutable; a missing key is
/// inserted with `null` first, as indexing a [`Value`] object does.
///
/// ```
/// use wexel_json::{json, Map};
///
/// let mut map = Map::new();
/// map["a"] = json!(1);
/// map["a"] = json!(2);
/// assert_eq!(map.len(), 1);
/// assert_eq!(map["a"], 2);
/// ```
impl<Q> ops::IndexMut<&Q> for Map<String, Value>
where
    String: Borrow<Q>,
    Q: ?Sized + Ord + Eq + Hash + ToOwned,
    Q::Owned: Into<String>,
{
    fn index_mut(&mut self, key: &Q) -> &mut Value {
        if !self.contains_key(key) {
            self.insert(key.to_owned().into(), Value::Null);
        }
        match self.get_mut(key) {
            Some(value) => value,
            None => unreachable!("the entry was just inserted"),
        }
    }
}

/// Builds a map from key-value pairs; a later pair replaces an earlier one
/// with the same key.
///
/// ```
/// use wexel_json::{json, Map};
///
/// let map: Map = vec![("a".to_owned(), json!(1)), ("a".to_owned(), json!(2))]
///     .into_iter()
///     .collect();
/// assert_eq!(map.len(), 1);
/// assert_eq!(map["a"], 2);
/// ```
impl<K: Ord + Hash, V> FromIterator<(K, V)> for Map<K, V> {
    fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Self {
        let mut map = Map::default();
        map.extend(iter);
        map
    }
}

/// Inserts every pair, as [`insert`](Map::insert) does.
///
/// ```
/// use wexel_json::{json, Map};
///
/// let mut map = Map::new();
/// map.extend([("a".to_owned(), json!(1)), ("b".to_owned(), json!(2))]);
/// assert_eq!(map.len(), 2);
/// ```
impl<K: Ord + Hash, V> Extend<(K, V)> for Map<K, V> {
    fn extend<I: IntoIterator<Item = (K, V)>>(&mut self, iter: I) {
        for (key, value) in iter {
            self.map.insert(key, value);
        }
    }
}

/// The entries by value, in the map's order.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let Value::Object(map) = json!({"a": 1}) else { unreachable!() };
/// for (key, value) in map {
///     assert_eq!((key.as_str(), value), ("a", json!(1)));
/// }
/// ```
impl<K, V> IntoIterator for Map<K, V> {
    type Item = (K, V);
    type IntoIter = IntoIter<K, V>;
    fn into_iter(self) -> IntoIter<K, V> {
        IntoIter {
            inner: self.map.into_iter(),
        }
    }
}

/// The entries by reference, in the map's order.
///
/// ```
/// use wexel_json::json;
///
/// let value = json!({"a": 1});
/// for (key, value) in value.as_object().unwrap() {
///     assert_eq!((key.as_str(), value), ("a", &json!(1)));
/// }
/// ```
impl<'a, K, V> IntoIterator for &'a Map<K, V> {
    type Item = (&'a K, &'a V);
    type IntoIter = Iter<'a, K, V>;
    fn into_iter(self) -> Iter<'a, K, V> {
        self.iter()
    }
}

/// The entries with mutable values, in the map's order.
///
/// ```
/// use wexel_json::json;
///
/// let mut value = json!({"a": 1});
/// for (_, v) in value.as_object_mut().unwrap() {
///     *v = json!(2);
/// }
/// assert_eq!(value, json!({"a": 2}));
/// ```
impl<'a, K, V> IntoIterator for &'a mut Map<K, V> {
    type Item = (&'a K, &'a mut V);
    type IntoIter = IterMut<'a, K, V>;
    fn into_iter(self) -> IterMut<'a, K, V> {
        self.iter_mut()
    }
}

/// Serializes as a map, entries in the map's order.
///
/// ```
/// use wexel_json::{json, Map};
///
/// let mut map = Map::new();
/// map.insert("a".to_owned(), json!([1, 2]));
/// assert_eq!(wexel_json::to_string(&map).unwrap(), r#"{"a":[1,2]}"#);
/// ```
impl<K: Serialize, V: Serialize> Serialize for Map<K, V> {
    fn serialize<S: Serializer>(&self, serializer: S) -> Result<S::Ok, S::Error> {
        let mut map = serializer.serialize_map(Some(self.len()))?;
        for (key, value) in self {
            map.serialize_entry(key, value)?;
        }
        map.end()
    }
}

/// Deserializes from a map; a later entry replaces an earlier one with the
/// same key.
///
/// ```
/// let map: wexel_json::Map = wexel_json::from_str(r#"{"b": 1, "a": [true]}"#).unwrap();
/// assert_eq!(map["a"][0], true);
/// assert!(wexel_json::from_str::<wexel_json::Map>("[1]").is_err());
/// ```
impl<'de, K, V> Deserialize<'de> for Map<K, V>
where
    K: Deserialize<'de> + Ord + Hash,
    V: Deserialize<'de>,
{
    fn deserialize<D: Deserializer<'de>>(deserializer: D) -> Result<Self, D::Error> {
        struct MapVisitor<K, V>(PhantomData<fn() -> (K, V)>);

        impl<'de, K, V> Visitor<'de> for MapVisitor<K, V>
        where
            K: Deserialize<'de> + Ord + Hash,
            V: Deserialize<'de>,
        {
            type Value = Map<K, V>;

            fn expecting(&self, formatter: &mut fmt::Formatter<'_>) -> fmt::Result {
                formatter.write_str("a JSON object")
            }

            fn visit_map<A: MapAccess<'de>>(self, mut access: A) -> Result<Map<K, V>, A::Error> {
                #[cfg(feature = "preserve_order")]
                let mut map = Map {
                    map: imp::Inner::with_capacity(access.size_hint().unwrap_or(0).min(4096)),
                };
                #[cfg(not(feature = "preserve_order"))]
                let mut map = Map::default();
                while let Some((key, value)) = access.next_entry()? {
                    map.insert(key, value);
                }
                Ok(map)
            }
        }

        deserializer.deserialize_map(MapVisitor(PhantomData))
    }
}

/// One entry of a [`Map`], present or not, from [`Map::entry`].
///
/// ```
/// use wexel_json::{json, map::Entry, Map};
///
/// let mut map = Map::new();
/// match map.entry("a") {
///     Entry::Vacant(entry) => {
///         entry.insert(json!(1));
///     }
///     Entry::Occupied(_) => unreachable!(),
/// }
/// assert_eq!(map["a"], 1);
/// ```
pub enum Entry<'a, K = String, V = Value> {
    /// No entry has the key.
    Vacant(VacantEntry<'a, K, V>),
    /// An entry has the key.
    Occupied(OccupiedEntry<'a, K, V>),
}

/// A key with no entry in a [`Map`]; part of [`Entry`].
///
/// ```
/// use wexel_json::{json, map::Entry, Map};
///
/// let mut map = Map::new();
/// if let Entry::Vacant(entry) = map.entry("a") {
///     assert_eq!(entry.key(), "a");
///     *entry.insert(json!(1)) = json!(2);
/// }
/// assert_eq!(map["a"], 2);
/// ```
pub struct VacantEntry<'a, K = String, V = Value> {
    inner: imp::VacantEntry<'a, K, V>,
}

/// An entry present in a [`Map`]; part of [`Entry`].
///
/// ```
/// use wexel_json::{json, map::Entry, Map};
///
/// let mut map = Map::new();
/// map.insert("a".to_owned(), json!(1));
/// if let Entry::Occupied(mut entry) = map.entry("a") {
///     assert_eq!(entry.key(), "a");
///     assert_eq!(entry.insert(json!(2)), json!(1));
/// }
/// assert_eq!(map["a"], 2);
/// ```
pub struct OccupiedEntry<'a, K = String, V = Value> {
    inner: imp::OccupiedEntry<'a, K, V>,
}

impl<'a, K: Ord + Hash, V> Entry<'a, K, V> {
    /// The entry's key.
    ///
    /// ```
    /// let mut map = wexel_json::Map::new();
    /// assert_eq!(map.entry("a").key(), "a");
    /// ```
    pub fn key(&self) -> &K {
        match self {
            Entry::Vacant(entry) => entry.key(),
            Entry::Occupied(entry) => entry.key(),
        }
    }

    /// The entry's value, inserting `default` first when there is none.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut map = Map::new();
    /// map.entry("list").or_insert(json!([])).as_array_mut().unwrap().push(json!(1));
    /// map.entry("list").or_insert(json!([])).as_array_mut().unwrap().push(json!(2));
    /// assert_eq!(map["list"], json!([1, 2]));
    /// ```
    pub fn or_insert(self, default: V) -> &'a mut V {
        match self {
            Entry::Vacant(entry) => entry.insert(default),
            Entry::Occupied(entry) => entry.into_mut(),
        }
    }

    /// The entry's value, inserting the result of `default` first when there
    /// is none; `default` runs only then.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut map = Map::new();
    /// map.insert("a".to_owned(), json!(1));
    /// let value = map.entry("a").or_insert_with(|| unreachable!());
    /// assert_eq!(*value, 1);
    /// ```
    pub fn or_insert_with<F: FnOnce() -> V>(self, default: F) -> &'a mut V {
        match self {
            Entry::Vacant(entry) => entry.insert(default()),
            Entry::Occupied(entry) => entry.into_mut(),
        }
    }

    /// The entry's value, inserting `V::default()` (for a [`Value`],
    /// `null`) first when there is none.
    ///
    /// ```
    /// use wexel_json::{Map, Value};
    ///
    /// let mut map = Map::new();
    /// assert_eq!(*map.entry("a").or_default(), Value::Null);
    /// assert_eq!(map.len(), 1);
    /// ```
    pub fn or_default(self) -> &'a mut V
    where
        V: Default,
    {
        self.or_insert_with(V::default)
    }

    /// Runs `update` on the value when the entry is present, and gives the
    /// entry back for further calls.
    ///
    /// ```
    /// use wexel_json::{json, Map};
    ///
    /// let mut map = Map::new();
    /// for _ in 0..3 {
    ///     map.entry("n")
    ///         .and_modify(|n| *n = json!(n.as_u64().unwrap() + 1))
    ///         .or_insert(json!(1));
    /// }
    /// assert_eq!(map["n"], 3);
    /// ```
    pub fn and_modify<F: FnOnce(&mut V)>(self, update: F) -> Self {
        match self {
            Entry::Occupied(mut entry) => {
                update(entry.get_mut());
                Entry::Occupied(entry)
            }
            vacant => vacant,
        }
    }
}

impl<'a, K: Ord + Hash, V> VacantEntry<'a, K, V> {
    /// The key that has no entry.
    ///
    /// ```
    /// use wexel_json::map::Entry;
    ///
    /// let mut map = wexel_json::Map::new();
    /// if let Entry::Vacant(entry) = map.entry("k") {
    ///     assert_eq!(entry.key(), "k");
    /// }
    /// ```
    pub fn key(&self) -> &K {
        self.inner.key()
    }

    /// Takes back the key without inserting anything.
    ///
    /// ```
    /// use wexel_json::map::Entry;
    ///
    /// let mut map = wexel_json::Map::new();
    /// if let Entry::Vacant(entry) = map.entry("k") {
    ///     assert_eq!(entry.into_key(), "k");
    /// }
    /// assert!(map.is_empty());
    /// ```
    pub fn into_key(self) -> K {
        self.inner.into_key()
    }

    /// Inserts `value` under the key and returns it, mutable for the life of
    /// the borrow of the map. With `preserve_order` the entry goes last.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// if let Entry::Vacant(entry) = map.entry("k") {
    ///     entry.insert(json!(true));
    /// }
    /// assert_eq!(map["k"], true);
    /// ```
    pub fn insert(self, value: V) -> &'a mut V {
        self.inner.insert(value)
    }
}

impl<'a, K: Ord + Hash, V> OccupiedEntry<'a, K, V> {
    /// The entry's key.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(entry) = map.entry("k") {
    ///     assert_eq!(entry.key(), "k");
    /// }
    /// ```
    pub fn key(&self) -> &K {
        self.inner.key()
    }

    /// The entry's value.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(entry) = map.entry("k") {
    ///     assert_eq!(entry.get(), &json!(1));
    /// }
    /// ```
    pub fn get(&self) -> &V {
        self.inner.get()
    }

    /// The entry's value, mutable for as long as the entry is borrowed.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!([]));
    /// if let Entry::Occupied(mut entry) = map.entry("k") {
    ///     entry.get_mut().as_array_mut().unwrap().push(json!(1));
    /// }
    /// assert_eq!(map["k"], json!([1]));
    /// ```
    pub fn get_mut(&mut self) -> &mut V {
        self.inner.get_mut()
    }

    /// The entry's value, mutable for the life of the borrow of the map.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// let value = match map.entry("k") {
    ///     Entry::Occupied(entry) => entry.into_mut(),
    ///     Entry::Vacant(_) => unreachable!(),
    /// };
    /// *value = json!(2);
    /// assert_eq!(map["k"], 2);
    /// ```
    pub fn into_mut(self) -> &'a mut V {
        self.inner.into_mut()
    }

    /// Replaces the entry's value and returns the old one.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(mut entry) = map.entry("k") {
    ///     assert_eq!(entry.insert(json!(2)), json!(1));
    /// }
    /// assert_eq!(map["k"], 2);
    /// ```
    pub fn insert(&mut self, value: V) -> V {
        std::mem::replace(self.get_mut(), value)
    }

    /// Removes the entry and returns its value; the other entries keep their
    /// order, as with [`Map::remove`].
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(entry) = map.entry("k") {
    ///     assert_eq!(entry.remove(), json!(1));
    /// }
    /// assert!(map.is_empty());
    /// ```
    pub fn remove(self) -> V {
        self.remove_entry().1
    }

    /// Removes the entry and returns its key and value; the other entries
    /// keep their order.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(entry) = map.entry("k") {
    ///     assert_eq!(entry.remove_entry(), ("k".to_owned(), json!(1)));
    /// }
    /// ```
    pub fn remove_entry(self) -> (K, V) {
        self.inner.remove_entry()
    }

    /// Removes the entry in constant time and returns its value; with
    /// `preserve_order` the last entry takes its place.
    ///
    /// ```
    /// use wexel_json::{json, map::Entry};
    ///
    /// let mut map = wexel_json::Map::new();
    /// map.insert("k".to_owned(), json!(1));
    /// if let Entry::Occupied(entry) = map.entry("k") {
    ///     assert_eq!(entry.swap_remove(), json!(1));
    /// }
    /// ```
    pub fn swap_remove(self) -> V {
        #[cfg(feature = "preserve_order")]
        let removed = self.inner.swap_remove_entry();
        #[cfg(not(feature = "preserve_order"))]
        let removed = self.inner.remove_entry();
        removed.1
    }
}

macro_rules! forward_iterator {
    ($name:ident [$($gen:tt)*] => $item:ty, |$entry:pat_param| $body:expr) => {
        impl<$($gen)*> Iterator for $name<$($gen)*> {
            type Item = $item;
            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.inner.next().map(|$entry| $body)
            }
            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }
        }

        impl<$($gen)*> DoubleEndedIterator for $name<$($gen)*> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back().map(|$entry| $body)
            }
        }

        impl<$($gen)*> ExactSizeIterator for $name<$($gen)*> {
            #[inline]
            fn len(&self) -> usize {
                self.inner.len()
            }
        }

        impl<$($gen)*> FusedIterator for $name<$($gen)*> {}
    };
}

/// The entries of a [`Map`] by reference, from [`Map::iter`].
///
/// ```
/// use wexel_json::json;
///
/// let value = json!({"a": 1, "b": 2});
/// let mut iter = value.as_object().unwrap().iter();
/// assert_eq!(iter.len(), 2);
/// assert!(iter.next().is_some());
/// ```
#[derive(Debug)]
pub struct Iter<'a, K = String, V = Value> {
    inner: imp::Iter<'a, K, V>,
}

impl<'a, K, V> Clone for Iter<'a, K, V> {
    fn clone(&self) -> Self {
        Iter {
            inner: self.inner.clone(),
        }
    }
}

forward_iterator!(Iter ['a, K, V] => (&'a K, &'a V), |entry| entry);

/// The entries of a [`Map`] with mutable values, from [`Map::iter_mut`].
///
/// ```
/// use wexel_json::json;
///
/// let mut value = json!({"a": 1});
/// let (_, v) = value.as_object_mut().unwrap().iter_mut().next().unwrap();
/// v.take();
/// assert_eq!(value, json!({"a": null}));
/// ```
#[derive(Debug)]
pub struct IterMut<'a, K = String, V = Value> {
    inner: imp::IterMut<'a, K, V>,
}

forward_iterator!(IterMut ['a, K, V] => (&'a K, &'a mut V), |entry| entry);

/// The entries of a [`Map`] by value, from its `IntoIterator`.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let Value::Object(map) = json!({"a": 1}) else { unreachable!() };
/// let mut iter = map.into_iter();
/// assert_eq!(iter.next(), Some(("a".to_owned(), json!(1))));
/// assert_eq!(iter.next(), None);
/// ```
#[derive(Debug)]
pub struct IntoIter<K = String, V = Value> {
    inner: imp::IntoIter<K, V>,
}

forward_iterator!(IntoIter [K, V] => (K, V), |entry| entry);

/// The keys of a [`Map`], from [`Map::keys`].
///
/// ```
/// use wexel_json::json;
///
/// let value = json!({"a": 1});
/// assert_eq!(value.as_object().unwrap().keys().collect::<Vec<_>>(), ["a"]);
/// ```
#[derive(Debug)]
pub struct Keys<'a, K = String, V = Value> {
    inner: imp::Iter<'a, K, V>,
}

impl<'a, K, V> Clone for Keys<'a, K, V> {
    fn clone(&self) -> Self {
        Keys {
            inner: self.inner.clone(),
        }
    }
}

forward_iterator!(Keys ['a, K, V] => &'a K, |(key, _)| key);

/// The values of a [`Map`], from [`Map::values`].
///
/// ```
/// use wexel_json::json;
///
/// let value = json!({"a": 1});
/// assert_eq!(value.as_object().unwrap().values().collect::<Vec<_>>(), [&json!(1)]);
/// ```
#[derive(Debug)]
pub struct Values<'a, K = String, V = Value> {
    inner: imp::Iter<'a, K, V>,
}

impl<'a, K, V> Clone for Values<'a, K, V> {
    fn clone(&self) -> Self {
        Values {
            inner: self.inner.clone(),
        }
    }
}

forward_iterator!(Values ['a, K, V] => &'a V, |(_, value)| value);

/// The values of a [`Map`], mutable, from [`Map::values_mut`].
///
/// ```
/// use wexel_json::json;
///
/// let mut value = json!({"a": 1});
/// *value.as_object_mut().unwrap().values_mut().next().unwrap() = json!(2);
/// assert_eq!(value, json!({"a": 2}));
/// ```
#[derive(Debug)]
pub struct ValuesMut<'a, K = String, V = Value> {
    inner: imp::IterMut<'a, K, V>,
}

forward_iterator!(ValuesMut ['a, K, V] => &'a mut V, |(_, value)| value);

/// The values of a [`Map`] by value, from [`Map::into_values`].
///
/// ```
/// use wexel_json::{json, Value};
///
/// let Value::Object(map) = json!({"a": 1}) else { unreachable!() };
/// assert_eq!(map.into_values().collect::<Vec<_>>(), [json!(1)]);
/// ```
#[derive(Debug)]
pub struct IntoValues<K = String, V = Value> {
    inner: imp::IntoIter<K, V>,
}

forward_iterator!(IntoValues [K, V] => V, |(_, value)| value);

/// The keys of a [`Map`] by value, from [`Map::into_keys`].
///
/// ```
/// use wexel_json::{json, Value};
///
/// let Value::Object(map) = json!({"a": 1}) else { unreachable!() };
/// assert_eq!(map.into_keys().collect::<Vec<_>>(), ["a".to_owned()]);
/// ```
#[derive(Debug)]
pub struct IntoKeys<K = String, V = Value> {
    inner: imp::IntoIter<K, V>,
}

forward_iterator!(IntoKeys [K, V] => K, |(key, _)| key);
