//! The `json!` macro.

/// Builds a [`Value`](crate::Value) from JSON-like syntax.
///
/// Literals, `null`, `true` and `false`, arrays and objects nest as in JSON,
/// and trailing commas are accepted. Any Rust expression can stand for a
/// value: it is converted with [`to_value`](crate::to_value), by reference,
/// so it is not moved. An object key is a string literal or any expression
/// that converts `Into<String>` (a variable, a call, a parenthesised
/// expression); a bare identifier is such an expression, not a quoted name.
///
/// ```
/// use wexel_json::{json, Value};
///
/// let name = "wexel";
/// let tags = vec!["json", "derive"];
/// let key = String::from("dynamic");
/// let value = json!({
///     "name": name,
///     "version": [0, 1, -2],
///     "tags": tags,
///     "nested": {"ok": true, "none": null, "ratio": 1.5 / 3.0,},
///     key: tags.len(),
///     format!("k{}", 1): [name, "x",],
/// });
/// assert_eq!(value["name"], "wexel");
/// assert_eq!(value["version"][2], -2);
/// assert_eq!(value["tags"][1], "derive");
/// assert_eq!(value["nested"]["ratio"], 0.5);
/// assert_eq!(value["dynamic"], 2);
/// assert_eq!(value["k1"], json!(["wexel", "x"]));
/// assert_eq!(json!(null), Value::Null);
/// assert_eq!(json!([]), Value::Array(vec![]));
/// ```
///
/// # Panics
///
/// When an interpolated expression cannot be converted, as
/// [`to_value`](crate::to_value) would fail (a map with non-string keys).
#[macro_export]
macro_rules! json {
    ($($json:tt)+) => {
        $crate::__json_internal!(@value $($json)+)
    };
}

// The rules behind `json!`. Arrays are built element by element in an
// accumulator of finished expressions; objects are built by statements that
// insert entry by entry into a map, the key's tokens gathered up to its `:`.
// Each such step is one level of macro recursion, so a run of elements that
// are single tokens (`1`, `"s"`, `x`, `null`, `[...]`, `{...}`) and of
// entries with a literal key and such a value is expanded at once instead:
// long literals stay far below the compiler's recursion limit.
#[macro_export]
#[doc(hidden)]
macro_rules! __json_internal {
    // ---- one value ----
    (@value null) => {
        $crate::Value::Null
    };
    (@value true) => {
        $crate::Value::Bool(true)
    };
    (@value false) => {
        $crate::Value::Bool(false)
    };
    (@value []) => {
        $crate::Value::Array($crate::__private::Vec::new())
    };
    (@value [ $($elements:tt)+ ]) => {
        $crate::Value::Array($crate::__json_internal!(@array [] $($elements)+))
    };
    (@value {}) => {
        $crate::Value::Object($crate::Map::new())
    };
    (@value { $($entries:tt)+ }) => {
        $crate::Value::Object({
            let mut object = $crate::Map::new();
            $crate::__json_internal!(@object object () $($entries)+);
            object
        })
    };
    (@value $other:expr) => {
        $crate::__private::to_value_or_panic(&$other)
    };

    // ---- array elements: @array [finished, ...] remaining tokens ----
    (@array [$($done:expr,)*] $($element:tt),+ $(,)?) => {
        $crate::__private::vec![$($done,)* $($crate::__json_internal!(@value $element)),+]
    };
    (@array [$($done:expr,)*]) => {
        $crate::__private::vec![$($done),*]
    };
    (@array [$($done:expr,)*] , $($rest:tt)*) => {
        $crate::__json_unexpected!(,)
    };
    (@array [$($done:expr,)*] null $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@array [$($done,)* $crate::Value::Null,] $($($rest)*)?)
    };
    (@array [$($done:expr,)*] true $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@array [$($done,)* $crate::Value::Bool(true),] $($($rest)*)?)
    };
    (@array [$($done:expr,)*] false $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@array [$($done,)* $crate::Value::Bool(false),] $($($rest)*)?)
    };
    (@array [$($done:expr,)*] [$($inner:tt)*] $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(
            @array [$($done,)* $crate::__json_internal!(@value [$($inner)*]),] $($($rest)*)?
        )
    };
    (@array [$($done:expr,)*] {$($inner:tt)*} $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(
            @array [$($done,)* $crate::__json_internal!(@value {$($inner)*}),] $($($rest)*)?
        )
    };
    (@array [$($done:expr,)*] $next:expr , $($rest:tt)*) => {
        $crate::__json_internal!(
            @array [$($done,)* $crate::__private::to_value_or_panic(&$next),] $($rest)*
        )
    };
    (@array [$($done:expr,)*] $last:expr) => {
        $crate::__json_internal!(@array [$($done,)* $crate::__private::to_value_or_panic(&$last),])
    };
    // An element that is not followed by `,` or the end.
    (@array [$($done:expr,)*] $first:tt $unexpected:tt $($rest:tt)*) => {
        $crate::__json_unexpected!($unexpected)
    };

    // ---- object entries: @object map (key tokens so far) remaining tokens ----
    (@object $object:ident () $($key:literal : $value:tt),+ $(,)?) => {
        $(
            let _ = $object.insert(
                $crate::__private::object_key($key),
                $crate::__json_internal!(@value $value),
            );
        )+
    };
    (@object $object:ident ()) => {};
    (@object $object:ident () , $($rest:tt)*) => {
        $crate::__json_unexpected!(,)
    };
    (@object $object:ident () : $($rest:tt)*) => {
        $crate::__json_unexpected!(:)
    };
    (@object $object:ident ($($key:tt)+) : null $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@insert $object ($($key)+) $crate::Value::Null);
        $crate::__json_internal!(@object $object () $($($rest)*)?);
    };
    (@object $object:ident ($($key:tt)+) : true $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@insert $object ($($key)+) $crate::Value::Bool(true));
        $crate::__json_internal!(@object $object () $($($rest)*)?);
    };
    (@object $object:ident ($($key:tt)+) : false $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(@insert $object ($($key)+) $crate::Value::Bool(false));
        $crate::__json_internal!(@object $object () $($($rest)*)?);
    };
    (@object $object:ident ($($key:tt)+) : [$($inner:tt)*] $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(
            @insert $object ($($key)+) $crate::__json_internal!(@value [$($inner)*])
        );
        $crate::__json_internal!(@object $object () $($($rest)*)?);
    };
    (@object $object:ident ($($key:tt)+) : {$($inner:tt)*} $(, $($rest:tt)*)?) => {
        $crate::__json_internal!(
            @insert $object ($($key)+) $crate::__json_internal!(@value {$($inner)*})
        );
        $crate::__json_internal!(@object $object () $($($rest)*)?);
    };
    (@object $object:ident ($($key:tt)+) : $value:expr , $($rest:tt)*) => {
        $crate::__json_internal!(
            @insert $object ($($key)+) $crate::__private::to_value_or_panic(&$value)
        );
        $crate::__json_internal!(@object $object () $($rest)*);
    };
    (@object $object:ident ($($key:tt)+) : $value:expr) => {
        $crate::__json_internal!(
            @insert $object ($($key)+) $crate::__private::to_value_or_panic(&$value)
        );
    };
    // A `:` with no value after it.
    (@object $object:ident ($($key:tt)+) :) => {
        $crate::__json_missing_value!()
    };
    // A value that is not followed by `,` or the end.
    (@object $object:ident ($($key:tt)+) : $first:tt $unexpected:tt $($rest:tt)*) => {
        $crate::__json_unexpected!($unexpected)
    };
    // A key followed by `,` or the end instead of `:`.
    (@object $object:ident ($($key:tt)+) , $($rest:tt)*) => {
        $crate::__json_unexpected!(,)
    };
    (@object $object:ident ($($key:tt)+)) => {
        $crate::__json_missing_value!()
    };
    // One more token of the key.
    (@object $object:ident ($($key:tt)*) $next:tt $($rest:tt)*) => {
        $crate::__json_internal!(@object $object ($($key)* $next) $($rest)*)
    };

    (@insert $object:ident ($($key:tt)+) $value:expr) => {
        let _ = $object.insert($crate::__private::object_key($($key)+), $value);
    };
}

// Calling this with a token makes the compiler point at that token as one
// that no rule expected.
#[macro_export]
#[doc(hidden)]
macro_rules! __json_unexpected {
    () => {};
}

#[macro_export]
#[doc(hidden)]
macro_rules! __json_missing_value {
    () => {
        ::core::compile_error!("missing value in json! object: a key must be followed by `: value`")
    };
}
