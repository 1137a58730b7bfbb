//! Cloning, comparing, printing and explicitly dropping values of any depth
//! with an explicit stack instead of recursion, and hashing them to a
//! bounded depth, so that a value nested as deep as memory allows (read
//! with `unbounded_depth`, or built by hand) needs no more than an ordinary
//! thread's stack once it exists. `Value` has no `Drop` of its own, so that
//! payloads move out of it by pattern: [`drop_deep`] is the deep drop.

use std::fmt::{self, Write as _};
use std::hash::{Hash, Hasher};
use std::io;
use std::mem;

use super::{Map, Value};
use crate::number::digits::{i64_text, u64_text, IntegerBuf, INTEGER_TEXT_MAX};
use crate::number::N;
use crate::ser::{format_escaped_str, Formatter};

impl Value {
    /// An array or object with something in it.
    #[inline]
    fn has_children(&self) -> bool {
        match self {
            Value::Array(items) => !items.is_empty(),
            Value::Object(map) => !map.is_empty(),
            _ => false,
        }
    }

    /// Moves the children that have children of their own onto `stack`.
    fn take_nested_children(&mut self, stack: &mut Vec<Value>) {
        let take = |child: &mut Value| {
            if child.has_children() {
                stack.push(mem::take(child));
            }
        };
        match self {
            Value::Array(items) => items.iter_mut().for_each(take),
            Value::Object(map) => map.values_mut().for_each(take),
            _ => {}
        }
    }

    /// A copy of a value without its children: leaves whole, arrays and
    /// objects empty.
    fn clone_shallow(&self) -> Value {
        match self {
            Value::Null => Value::Null,
            Value::Bool(b) => Value::Bool(*b),
            Value::Number(n) => Value::Number(*n),
            Value::String(s) => Value::String(s.clone()),
            Value::Array(_) => Value::Array(Vec::new()),
            Value::Object(_) => Value::Object(Map::new()),
        }
    }
}

/// Drops a value without recursion, however deep it is nested.
///
/// Dropping a [`Value`] the ordinary way, at the end of its scope or with
/// [`drop`], frees its arrays and objects recursively: one call per level of
/// nesting. That is harmless at any depth [`from_str`](crate::from_str) and
/// the other readers accept (127 levels), but a value nested many thousands
/// of levels deep (read with the `unbounded_depth` feature's
/// [`disable_recursion_limit`](crate::Deserializer::disable_recursion_limit),
/// or built by hand) needs about as much stack to drop as it took to read.
/// `drop_deep` takes the children that have children of their own out into
/// a list and frees each value once only leaves are left under it, so it
/// needs no more than an ordinary thread's stack.
///
/// ```
/// use wexel_json::{json, value::drop_deep, Value};
///
/// let mut value = json!(null);
/// for _ in 0..100_000 {
///     value = Value::Array(vec![value]);
/// }
/// drop_deep(value);
/// ```
pub fn drop_deep(value: Value) {
    if !value.has_children() {
        return;
    }
    let mut stack = vec![value];
    while let Some(mut value) = stack.pop() {
        value.take_nested_children(&mut stack);
        // `value` goes here, with only leaves and empty containers in it.
    }
}

/// An array or object being copied: what is left to copy, and the copy so far.
enum CloneFrame<'a> {
    Array(std::slice::Iter<'a, Value>, Vec<Value>),
    Object(
        crate::map::Iter<'a, String, Value>,
        Vec<(String, Value)>,
        Option<&'a String>,
    ),
}

impl Clone for Value {
    fn clone(&self) -> Value {
        let mut stack: Vec<CloneFrame<'_>> = Vec::new();
        let mut next = self;
        loop {
            // Copy `next`, or start copying its children.
            let mut done = match next {
                Value::Array(items) if !items.is_empty() => {
                    stack.push(CloneFrame::Array(
                        items.iter(),
                        Vec::with_capacity(items.len()),
                    ));
                    None
                }
                Value::Object(map) if !map.is_empty() => {
                    stack.push(CloneFrame::Object(
                        map.iter(),
                        Vec::with_capacity(map.len()),
                        None,
                    ));
                    None
                }
                leaf => Some(leaf.clone_shallow()),
            };
            // Hand finished copies to their containers until one has a
            // child left to copy.
            loop {
                let Some(frame) = stack.last_mut() else {
                    // Only the copy of `self` finishes with no container.
                    return done.unwrap_or_default();
                };
                let child = match frame {
                    CloneFrame::Array(source, copy) => {
                        copy.extend(done.take());
                        source.next()
                    }
                    CloneFrame::Object(source, copy, key) => {
                        if let (Some(value), Some(key)) = (done.take(), key.take()) {
                            copy.push((key.clone(), value));
                        }
                        source.next().map(|(k, v)| {
                            *key = Some(k);
                            v
                        })
                    }
                };
                match child {
                    Some(child) => {
                        next = child;
                        break;
                    }
                    None => {
                        done = Some(match stack.pop() {
                            Some(CloneFrame::Array(_, copy)) => Value::Array(copy),
                            Some(CloneFrame::Object(_, copy, _)) => {
                                Value::Object(copy.into_iter().collect())
                            }
                            None => Value::Null,
                        });
                    }
                }
            }
        }
    }
}

/// Arrays are equal when their elements are, in order; objects when they
/// have the same keys with equal values, whatever their order; numbers
/// compare by kind and value.
impl PartialEq for Value {
    fn eq(&self, other: &Value) -> bool {
        let mut pending: Vec<(&Value, &Value)> = Vec::new();
        let (mut a, mut b) = (self, other);
        loop {
            let same = match (a, b) {
                (Value::Null, Value::Null) => true,
                (Value::Bool(x), Value::Bool(y)) => x == y,
                (Value::Number(x), Value::Number(y)) => x == y,
                (Value::String(x), Value::String(y)) => x == y,
                (Value::Array(x), Value::Array(y)) => {
                    pending.extend(x.iter().zip(y));
                    x.len() == y.len()
                }
                (Value::Object(x), Value::Object(y)) => {
                    x.len() == y.len() && pair_up(x, y, &mut pending)
                }
                _ => false,
            };
            if !same {
                return false;
            }
            match pending.pop() {
                Some((x, y)) => (a, b) = (x, y),
                None => return true,
            }
        }
    }
}

/// Lists the values of two objects of the same size under the same key;
/// false when a key of `x` is not in `y`.
fn pair_up<'a>(x: &'a Map, y: &'a Map, pending: &mut Vec<(&'a Value, &'a Value)>) -> bool {
    // Sorted objects with the same keys list them in the same order.
    #[cfg(not(feature = "preserve_order"))]
    for ((kx, vx), (ky, vy)) in x.iter().zip(y) {
        if kx != ky {
            return false;
        }
        pending.push((vx, vy));
    }
    #[cfg(feature = "preserve_order")]
    for (key, vx) in x {
        match y.get(key) {
            Some(vy) => pending.push((vx, vy)),
            None => return false,
        }
    }
    true
}

/// An array or object being written: what is left of it, and whether an
/// element of it was written.
enum WriteFrame<'a> {
    Array(std::slice::Iter<'a, Value>, bool),
    Object(crate::map::Iter<'a, String, Value>, bool),
}

/// Writes `value` through `formatter` exactly as its `Serialize` impl does
/// through a [`Serializer`](crate::Serializer), looping over a stack of the
/// arrays and objects it is inside.
pub(crate) fn write_value<W: ?Sized + io::Write, F: ?Sized + Formatter>(
    writer: &mut W,
    formatter: &mut F,
    value: &Value,
) -> io::Result<()> {
    let mut stack: Vec<WriteFrame<'_>> = Vec::new();
    let mut next = Some(value);
    loop {
        if let Some(value) = next.take() {
            match value {
                Value::Array(items) => {
                    formatter.begin_array(writer)?;
                    if items.is_empty() {
                        formatter.end_array(writer)?;
                    } else {
                        stack.push(WriteFrame::Array(items.iter(), false));
                    }
                }
                Value::Object(map) => {
                    formatter.begin_object(writer)?;
                    if map.is_empty() {
                        formatter.end_object(writer)?;
                    } else {
                        stack.push(WriteFrame::Object(map.iter(), false));
                    }
                }
                leaf => write_leaf(writer, formatter, leaf)?,
            }
        }
        // Close what was written inside the innermost container, then
        // start its next element or close it too.
        let Some(frame) = stack.last_mut() else {
            return Ok(());
        };
        match frame {
            WriteFrame::Array(rest, written) => {
                if *written {
                    formatter.end_array_value(writer)?;
                }
                match rest.next() {
                    Some(element) => {
                        formatter.begin_array_value(writer, !*written)?;
                        *written = true;
                        next = Some(element);
                    }
                    None => {
                        formatter.end_array(writer)?;
                        stack.pop();
                    }
                }
            }
            WriteFrame::Object(rest, written) => {
                if *written {
                    formatter.end_object_value(writer)?;
                }
                match rest.next() {
                    Some((key, value)) => {
                        formatter.begin_object_key(writer, !*written)?;
                        format_escaped_str(writer, formatter, key)?;
                        formatter.begin_object_value(writer)?;
                        *written = true;
                        next = Some(value);
                    }
                    None => {
                        formatter.end_object(writer)?;
                        stack.pop();
                    }
                }
            }
        }
    }
}

fn write_leaf<W: ?Sized + io::Write, F: ?Sized + Formatter>(
    writer: &mut W,
    formatter: &mut F,
    value: &Value,
) -> io::Result<()> {
    let mut buf: IntegerBuf = [0; INTEGER_TEXT_MAX];
    match value {
        Value::Null => formatter.write_null(writer),
        Value::Bool(b) => formatter.write_bool(writer, *b),
        Value::Number(n) => match n.n {
            N::PosInt(v) => formatter.write_integer(writer, u64_text(v, &mut buf)),
            N::NegInt(v) => formatter.write_integer(writer, i64_text(v, &mut buf)),
            N::Float(v) => formatter.write_f64(writer, v),
        },
        Value::String(s) => format_escaped_str(writer, formatter, s),
        Value::Array(_) | Value::Object(_) => Ok(()),
    }
}

/// How many levels of arrays and objects a hash looks into: one more than
/// the deepest nesting the readers accept by default. Below that, an array
/// or object adds only its kind and size, so that hashing recurses at most
/// this deep whatever the value.
const HASHED_LEVELS: u32 = 128;

/// Equal values hash alike: objects as a whole whatever their order (as
/// [`Map`]'s hash does), numbers as [`Number`](crate::Number) does. Values
/// that differ only more than 128 levels down hash alike too.
impl Hash for Value {
    fn hash<H: Hasher>(&self, state: &mut H) {
        hash_levels(self, state, HASHED_LEVELS);
    }
}

/// Hashes `value`, and the arrays and objects in it down to `levels` below
/// it.
fn hash_levels<H: Hasher>(value: &Value, state: &mut H, levels: u32) {
    match value {
        Value::Null => state.write_u8(0),
        Value::Bool(b) => {
            state.write_u8(1);
            b.hash(state);
        }
        Value::Number(n) => {
            state.write_u8(2);
            n.hash(state);
        }
        Value::String(s) => {
            state.write_u8(3);
            s.hash(state);
        }
        Value::Array(items) => {
            state.write_u8(4);
            state.write_usize(items.len());
            if let Some(levels) = levels.checked_sub(1) {
                for item in items {
                    hash_levels(item, state, levels);
                }
            }
        }
        Value::Object(map) => {
            state.write_u8(5);
            state.write_usize(map.len());
            if let Some(levels) = levels.checked_sub(1) {
                hash_entries(map, state, levels);
            }
        }
    }
}

/// Sorted objects with equal entries list them in the same order.
#[cfg(not(feature = "preserve_order"))]
fn hash_entries<H: Hasher>(map: &Map, state: &mut H, levels: u32) {
    for (key, value) in map {
        key.hash(state);
        hash_levels(value, state, levels);
    }
}

/// Objects in insertion order hash to the sum of their entries' hashes,
/// which does not depend on the order. Each entry is hashed with fixed keys
/// so that every object combines its entries alike.
#[cfg(feature = "preserve_order")]
fn hash_entries<H: Hasher>(map: &Map, state: &mut H, levels: u32) {
    let sum = map.iter().fold(0u64, |sum, (key, value)| {
        let mut entry = std::collections::hash_map::DefaultHasher::new();
        key.hash(&mut entry);
        hash_levels(value, &mut entry, levels);
        sum.wrapping_add(entry.finish())
    });
    state.write_u64(sum);
}

/// An array or object being shown by `Debug`: what is left of it, and
/// whether an element of it was shown.
enum DebugFrame<'a> {
    Array(std::slice::Iter<'a, Value>, bool),
    Object(crate::map::Iter<'a, String, Value>, bool),
}

/// Shows `value` exactly as a `Debug` built from the standard library's
/// list and map helpers would (`{:#?}` indenting four spaces a level),
/// looping over a stack of the arrays and objects it is inside.
pub(super) fn debug_value(value: &Value, f: &mut fmt::Formatter<'_>) -> fmt::Result {
    let pretty = f.alternate();
    let mut stack: Vec<DebugFrame<'_>> = Vec::new();
    let mut next = Some(value);
    loop {
        if let Some(value) = next.take() {
            match value {
                Value::Array(items) if items.is_empty() => f.write_str("Array []")?,
                Value::Array(items) => {
                    f.write_str(if pretty { "Array [\n" } else { "Array [" })?;
                    stack.push(DebugFrame::Array(items.iter(), false));
                }
                Value::Object(map) if map.is_empty() => f.write_str("Object {}")?,
                Value::Object(map) => {
                    f.write_str(if pretty { "Object {\n" } else { "Object {" })?;
                    stack.push(DebugFrame::Object(map.iter(), false));
                }
                Value::Null => f.write_str("Null")?,
                Value::Bool(b) => write!(f, "Bool({})", b)?,
                Value::Number(n) => fmt::Debug::fmt(n, f)?,
                Value::String(s) => write!(f, "String({:?})", s)?,
            }
        }
        // End what was shown inside the innermost container, then start its
        // next element or close it too.
        let depth = stack.len();
        let Some(frame) = stack.last_mut() else {
            return Ok(());
        };
        let (shown, item, close) = match frame {
            DebugFrame::Array(rest, shown) => (
                mem::replace(shown, true),
                rest.next().map(|value| (None, value)),
                ']',
            ),
            DebugFrame::Object(rest, shown) => (
                mem::replace(shown, true),
                rest.next().map(|(key, value)| (Some(key), value)),
                '}',
            ),
        };
        if pretty && shown {
            f.write_str(",\n")?;
        }
        match item {
            Some((key, value)) => {
                if pretty {
                    indent(f, depth)?;
                } else if shown {
                    f.write_str(", ")?;
                }
                if let Some(key) = key {
                    write!(f, "{:?}: ", key)?;
                }
                next = Some(value);
            }
            None => {
                if pretty {
                    indent(f, depth - 1)?;
                }
                f.write_char(close)?;
                stack.pop();
            }
        }
    }
}

fn indent(f: &mut fmt::Formatter<'_>, levels: usize) -> fmt::Result {
    (0..levels).try_for_each(|_| f.write_str("    "))
}
