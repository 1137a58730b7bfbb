//! The insertion-ordered store behind [`Map`](super::Map) when the
//! `preserve_order` feature is on.
//!
//! Entries live in one `Vec` in insertion order. Lookups go through an
//! open-addressing table (linear probing) of positions into that `Vec`, so a
//! key is stored once and never cloned. Each entry keeps the hash of its key,
//! so the table can be rebuilt and probed without hashing keys again.
//!
//! Small maps (the usual size of a JSON object) skip the table altogether and
//! find keys by a linear scan; the table is built once the map grows past
//! `SMALL` entries and dropped again by `clear`.
//!
//! Invariants while the table is in use: its length is a power of two and at
//! least twice the number of entries; every entry's position appears exactly
//! once in it; and the slots from an entry's home slot (`hash & mask`) up to
//! its own slot hold no `EMPTY`.

use std::borrow::Borrow;
use std::collections::hash_map::RandomState;
use std::hash::{BuildHasher, Hash};
use std::iter::FusedIterator;
use std::{fmt, slice, vec};

// Maps with at most this many entries are searched linearly.
const SMALL: usize = 16;
const EMPTY: usize = usize::MAX;

#[derive(Clone)]
struct Bucket<K, V> {
    // Meaningful only while the table is in use.
    hash: u64,
    key: K,
    value: V,
}

#[derive(Clone)]
pub(crate) struct IndexedMap<K, V> {
    entries: Vec<Bucket<K, V>>,
    table: Vec<usize>,
    hasher: RandomState,
}

impl<K, V> Default for IndexedMap<K, V> {
    fn default() -> Self {
        IndexedMap {
            entries: Vec::new(),
            table: Vec::new(),
            hasher: RandomState::new(),
        }
    }
}

impl<K, V> IndexedMap<K, V> {
    pub(crate) fn with_capacity(capacity: usize) -> Self {
        IndexedMap {
            entries: Vec::with_capacity(capacity),
            table: Vec::new(),
            hasher: RandomState::new(),
        }
    }

    pub(crate) fn len(&self) -> usize {
        self.entries.len()
    }

    pub(crate) fn clear(&mut self) {
        self.entries.clear();
        self.table = Vec::new();
    }

    pub(crate) fn iter(&self) -> Iter<'_, K, V> {
        Iter {
            inner: self.entries.iter(),
        }
    }

    pub(crate) fn iter_mut(&mut self) -> IterMut<'_, K, V> {
        IterMut {
            inner: self.entries.iter_mut(),
        }
    }

    fn mask(&self) -> usize {
        self.table.len() - 1
    }

    // The table slot that holds `index`, found by probing from its home slot.
    fn slot_of(&self, index: usize) -> usize {
        let mask = self.mask();
        let mut slot = self.entries[index].hash as usize & mask;
        while self.table[slot] != index {
            slot = (slot + 1) & mask;
        }
        slot
    }

    // Frees a table slot and moves later entries of the same probe run back so
    // that no lookup meets a gap before its entry.
    fn free_slot(&mut self, mut hole: usize) {
        let mask = self.mask();
        self.table[hole] = EMPTY;
        let mut slot = hole;
        loop {
            slot = (slot + 1) & mask;
            let index = self.table[slot];
            if index == EMPTY {
                return;
            }
            let home = self.entries[index].hash as usize & mask;
            // The entry may fill the hole when its home slot is not in the
            // cyclic range (hole, slot].
            if (slot.wrapping_sub(home) & mask) >= (slot.wrapping_sub(hole) & mask) {
                self.table[hole] = index;
                self.table[slot] = EMPTY;
                hole = slot;
            }
        }
    }

    fn place(&mut self, index: usize) {
        let mask = self.mask();
        let mut slot = self.entries[index].hash as usize & mask;
        while self.table[slot] != EMPTY {
            slot = (slot + 1) & mask;
        }
        self.table[slot] = index;
    }

    // Lays the table out anew at a size that holds the entries at most half
    // full, and no smaller than a map just past `SMALL` needs to double.
    fn rebuild_table(&mut self) {
        let size = (self.entries.len() * 2).next_power_of_two().max(4 * SMALL);
        self.table.clear();
        self.table.resize(size, EMPTY);
        for index in 0..self.entries.len() {
            self.place(index);
        }
    }

    pub(crate) fn retain<F: FnMut(&K, &mut V) -> bool>(&mut self, mut keep: F) {
        let before = self.entries.len();
        self.entries
            .retain_mut(|bucket| keep(&bucket.key, &mut bucket.value));
        if !self.table.is_empty() && self.entries.len() != before {
            self.rebuild_table();
        }
    }

    pub(crate) fn sort_keys(&mut self)
    where
        K: Ord,
    {
        self.entries.sort_by(|a, b| a.key.cmp(&b.key));
        if !self.table.is_empty() {
            self.rebuild_table();
        }
    }
}

impl<K: Hash + Eq, V> IndexedMap<K, V> {
    fn hash_of<Q: ?Sized + Hash>(&self, key: &Q) -> u64 {
        self.hasher.hash_one(key)
    }

    fn find<Q>(&self, key: &Q) -> Option<usize>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        if self.table.is_empty() {
            return self.entries.iter().position(|b| b.key.borrow() == key);
        }
        let hash = self.hash_of(key);
        let mask = self.mask();
        let mut slot = hash as usize & mask;
        loop {
            let index = self.table[slot];
            if index == EMPTY {
                return None;
            }
            let bucket = &self.entries[index];
            if bucket.hash == hash && bucket.key.borrow() == key {
                return Some(index);
            }
            slot = (slot + 1) & mask;
        }
    }

    pub(crate) fn get<Q>(&self, key: &Q) -> Option<&V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).map(|index| &self.entries[index].value)
    }

    pub(crate) fn get_mut<Q>(&mut self, key: &Q) -> Option<&mut V>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        match self.find(key) {
            Some(index) => Some(&mut self.entries[index].value),
            None => None,
        }
    }

    pub(crate) fn get_key_value<Q>(&self, key: &Q) -> Option<(&K, &V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).map(|index| {
            let bucket = &self.entries[index];
            (&bucket.key, &bucket.value)
        })
    }

    pub(crate) fn contains_key<Q>(&self, key: &Q) -> bool
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).is_some()
    }

    // Appends an entry whose key is known to be absent and returns its
    // position.
    fn push(&mut self, key: K, value: V) -> usize {
        let index = self.entries.len();
        if self.table.is_empty() {
            self.entries.push(Bucket {
                hash: 0,
                key,
                value,
            });
            if self.entries.len() > SMALL {
                for i in 0..self.entries.len() {
                    self.entries[i].hash = self.hash_of(&self.entries[i].key);
                }
                self.rebuild_table();
            }
        } else {
            let hash = self.hash_of(&key);
            self.entries.push(Bucket { hash, key, value });
            if self.entries.len() * 2 > self.table.len() {
                self.rebuild_table();
            } else {
                self.place(index);
            }
        }
        index
    }

    pub(crate) fn insert(&mut self, key: K, value: V) -> Option<V> {
        match self.find(&key) {
            Some(index) => Some(std::mem::replace(&mut self.entries[index].value, value)),
            None => {
                self.push(key, value);
                None
            }
        }
    }

    /// Removes the entry under `key`, moving every later entry one place
    /// forward so that the order of the rest is kept.
    pub(crate) fn remove_entry<Q>(&mut self, key: &Q) -> Option<(K, V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).map(|index| self.shift_remove_at(index))
    }

    /// Removes the entry under `key` by moving the last entry into its place.
    pub(crate) fn swap_remove_entry<Q>(&mut self, key: &Q) -> Option<(K, V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + Hash + Eq,
    {
        self.find(key).map(|index| self.swap_remove_at(index))
    }

    fn shift_remove_at(&mut self, index: usize) -> (K, V) {
        if !self.table.is_empty() {
            let slot = self.slot_of(index);
            self.free_slot(slot);
            if index + 1 != self.entries.len() {
                for position in self.table.iter_mut() {
                    if *position != EMPTY && *position > index {
                        *position -= 1;
                    }
                }
            }
        }
        let bucket = self.entries.remove(index);
        (bucket.key, bucket.value)
    }

    fn swap_remove_at(&mut self, index: usize) -> (K, V) {
        let last = self.entries.len() - 1;
        if !self.table.is_empty() {
            let slot = self.slot_of(index);
            self.free_slot(slot);
            if index != last {
                let moved = self.slot_of(last);
                self.table[moved] = index;
            }
        }
        let bucket = self.entries.swap_remove(index);
        (bucket.key, bucket.value)
    }

    pub(crate) fn entry(&mut self, key: K) -> Entry<'_, K, V> {
        match self.find(&key) {
            Some(index) => Entry::Occupied(OccupiedEntry { map: self, index }),
            None => Entry::Vacant(VacantEntry { map: self, key }),
        }
    }

    /// Moves every entry of `other` to the end of this map, in `other`'s
    /// order; a key already present keeps its place and takes the new value.
    pub(crate) fn append(&mut self, other: &mut Self) {
        for (key, value) in std::mem::take(other) {
            self.insert(key, value);
        }
    }
}

/// The entry API over [`IndexedMap`], shaped like the standard maps' so that
/// the public wrappers read the same for both stores.
pub(crate) enum Entry<'a, K, V> {
    Vacant(VacantEntry<'a, K, V>),
    Occupied(OccupiedEntry<'a, K, V>),
}

pub(crate) struct VacantEntry<'a, K, V> {
    map: &'a mut IndexedMap<K, V>,
    key: K,
}

impl<'a, K: Hash + Eq, V> VacantEntry<'a, K, V> {
    pub(crate) fn key(&self) -> &K {
        &self.key
    }

    pub(crate) fn into_key(self) -> K {
        self.key
    }

    pub(crate) fn insert(self, value: V) -> &'a mut V {
        let index = self.map.push(self.key, value);
        &mut self.map.entries[index].value
    }
}

pub(crate) struct OccupiedEntry<'a, K, V> {
    map: &'a mut IndexedMap<K, V>,
    index: usize,
}

impl<'a, K: Hash + Eq, V> OccupiedEntry<'a, K, V> {
    pub(crate) fn key(&self) -> &K {
        &self.map.entries[self.index].key
    }

    pub(crate) fn get(&self) -> &V {
        &self.map.entries[self.index].value
    }

    pub(crate) fn get_mut(&mut self) -> &mut V {
        &mut self.map.entries[self.index].value
    }

    pub(crate) fn into_mut(self) -> &'a mut V {
        &mut self.map.entries[self.index].value
    }

    pub(crate) fn remove_entry(self) -> (K, V) {
        self.map.shift_remove_at(self.index)
    }

    pub(crate) fn swap_remove_entry(self) -> (K, V) {
        self.map.swap_remove_at(self.index)
    }
}

pub(crate) struct Iter<'a, K, V> {
    inner: slice::Iter<'a, Bucket<K, V>>,
}

impl<'a, K, V> Clone for Iter<'a, K, V> {
    fn clone(&self) -> Self {
        Iter {
            inner: self.inner.clone(),
        }
    }
}

impl<'a, K, V> Iterator for Iter<'a, K, V> {
    type Item = (&'a K, &'a V);
    fn next(&mut self) -> Option<Self::Item> {
        self.inner.next().map(|b| (&b.key, &b.value))
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        self.inner.size_hint()
    }
}

impl<'a, K, V> DoubleEndedIterator for Iter<'a, K, V> {
    fn next_back(&mut self) -> Option<Self::Item> {
        self.inner.next_back().map(|b| (&b.key, &b.value))
    }
}

impl<'a, K, V> ExactSizeIterator for Iter<'a, K, V> {}
impl<'a, K, V> FusedIterator for Iter<'a, K, V> {}

impl<'a, K: fmt::Debug, V: fmt::Debug> fmt::Debug for Iter<'a, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

pub(crate) struct IterMut<'a, K, V> {
    inner: slice::IterMut<'a, Bucket<K, V>>,
}

impl<'a, K, V> Iterator for IterMut<'a, K, V> {
    type Item = (&'a K, &'a mut V);
    fn next(&mut self) -> Option<Self::Item> {
        self.inner.next().map(|b| (&b.key, &mut b.value))
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        self.inner.size_hint()
    }
}

impl<'a, K, V> DoubleEndedIterator for IterMut<'a, K, V> {
    fn next_back(&mut self) -> Option<Self::Item> {
        self.inner.next_back().map(|b| (&b.key, &mut b.value))
    }
}

impl<'a, K, V> ExactSizeIterator for IterMut<'a, K, V> {}
impl<'a, K, V> FusedIterator for IterMut<'a, K, V> {}

impl<'a, K: fmt::Debug, V: fmt::Debug> fmt::Debug for IterMut<'a, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let entries = self.inner.as_slice().iter().map(|b| (&b.key, &b.value));
        f.debug_list().entries(entries).finish()
    }
}

pub(crate) struct IntoIter<K, V> {
    inner: vec::IntoIter<Bucket<K, V>>,
}

impl<K, V> IntoIterator for IndexedMap<K, V> {
    type Item = (K, V);
    type IntoIter = IntoIter<K, V>;
    fn into_iter(self) -> IntoIter<K, V> {
        IntoIter {
            inner: self.entries.into_iter(),
        }
    }
}

impl<K, V> Iterator for IntoIter<K, V> {
    type Item = (K, V);
    fn next(&mut self) -> Option<Self::Item> {
        self.inner.next().map(|b| (b.key, b.value))
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        self.inner.size_hint()
    }
}

impl<K, V> DoubleEndedIterator for IntoIter<K, V> {
    fn next_back(&mut self) -> Option<Self::Item> {
        self.inner.next_back().map(|b| (b.key, b.value))
    }
}

impl<K, V> ExactSizeIterator for IntoIter<K, V> {}
impl<K, V> FusedIterator for IntoIter<K, V> {}

impl<K: fmt::Debug, V: fmt::Debug> fmt::Debug for IntoIter<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        let entries = self.inner.as_slice().iter().map(|b| (&b.key, &b.value));
        f.debug_list().entries(entries).finish()
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    // Keys that all hash alike would be the worst case for probing; a map of
    // many keys with removals in both styles checks that the table stays
    // consistent with the entries after every step.
    fn check(map: &IndexedMap<String, usize>) {
        if !map.table.is_empty() {
            assert!(map.table.len() >= 2 * map.entries.len());
            let used = map.table.iter().filter(|&&p| p != EMPTY).count();
            assert_eq!(used, map.entries.len());
        }
        for (index, bucket) in map.entries.iter().enumerate() {
            assert_eq!(map.find(bucket.key.as_str()), Some(index), "{}", bucket.key);
        }
    }

    #[test]
    fn table_follows_inserts_and_both_removals() {
        let mut map = IndexedMap::default();
        let mut model: Vec<(String, usize)> = Vec::new();
        for i in 0..200 {
            let key = format!("k{}", i * 7 % 200);
            assert_eq!(map.insert(key.clone(), i), None);
            model.push((key, i));
            if i % 5 == 4 {
                let victim = model[i % model.len()].0.clone();
                let index = map.find(victim.as_str()).unwrap();
                let position = model.iter().position(|(k, _)| *k == victim).unwrap();
                if i % 2 == 0 {
                    assert_eq!(map.shift_remove_at(index).0, victim);
                    model.remove(position);
                } else {
                    assert_eq!(map.swap_remove_at(index).0, victim);
                    model.swap_remove(position);
                }
                assert_eq!(map.find(victim.as_str()), None);
            }
            check(&map);
            let order: Vec<_> = map.iter().map(|(k, v)| (k.clone(), *v)).collect();
            assert_eq!(order, model);
        }
        map.retain(|_, v| *v % 3 == 0);
        model.retain(|(_, v)| *v % 3 == 0);
        check(&map);
        let order: Vec<_> = map.into_iter().collect();
        assert_eq!(order, model);
    }
}
