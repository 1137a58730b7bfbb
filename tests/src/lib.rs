//! Helpers and fixture types shared by the behaviour tests under `tests/`:
//! JSON shortcuts for deserializing ([`de`]) and serializing ([`ser`]), and
//! types several test files derive on or refer to ([`fixtures`]).

/// Deserialization helpers: reading JSON text and checking its errors, and
/// functions for `deserialize_with`.
pub mod de {
    use std::fmt::Debug;

    use wexel::de::Error as _;
    use wexel::{Deserialize, Deserializer, Serialize};

    /// Reads `text` as JSON into a `T`, the error as its message.
    pub fn json<'de, T: Deserialize<'de>>(text: &'de str) -> Result<T, String> {
        wexel_json::from_str(text).map_err(|error| error.to_string())
    }

    /// Serializes `value` as JSON and reads the text back.
    #[track_caller]
    pub fn json_round_trip<T>(value: &T)
    where
        T: Serialize + for<'de> Deserialize<'de> + Debug + PartialEq,
    {
        let text = wexel_json::to_string(value).expect("the value serializes as JSON");
        assert_eq!(json::<T>(&text).as_ref(), Ok(value), "through {text}");
    }

    /// Serializes `value`, checks the text is `expected`, and reads it back as
    /// `back` (which differs from `value` where the text leaves fields out).
    #[track_caller]
    pub fn json_writes_and_reads<T>(value: &T, expected: &str, back: &T)
    where
        T: Serialize + for<'de> Deserialize<'de> + Debug + PartialEq,
    {
        let text = wexel_json::to_string(value).expect("the value serializes as JSON");
        assert_eq!(text, expected);
        assert_eq!(json::<T>(&text).as_ref(), Ok(back), "through {text}");
    }

    /// Serializes `value`, checks the text is `expected`, and reads the same
    /// value back.
    #[track_caller]
    pub fn json_round_trip_as<T>(value: &T, expected: &str)
    where
        T: Serialize + for<'de> Deserialize<'de> + Debug + PartialEq,
    {
        json_writes_and_reads(value, expected, value);
    }

    /// Checks that `text` does not deserialize as a `T`, with an error message
    /// that starts with `message`.
    #[track_caller]
    pub fn json_error<'de, T: Deserialize<'de> + Debug>(text: &'de str, message: &str) {
        let error = json::<T>(text).expect_err("deserialized although it should not");
        assert!(
            error.starts_with(message),
            "error {error:?} does not start with {message:?}"
        );
    }

    /// Reads a borrowed string `a-b` as the pair of numbers `(a, b)`.
    pub fn pair_from_text<'de, D: Deserializer<'de>>(
        deserializer: D,
    ) -> Result<(u8, u8), D::Error> {
        let text = <&str>::deserialize(deserializer)?;
        let (a, b) = text
            .split_once('-')
            .ok_or_else(|| D::Error::custom("expected a-b"))?;
        let parse = |s: &str| s.parse::<u8>().map_err(D::Error::custom);
        Ok((parse(a)?, parse(b)?))
    }

    /// Reads a `u8` and doubles it.
    pub fn doubled<'de, D: Deserializer<'de>>(deserializer: D) -> Result<u8, D::Error> {
        u8::deserialize(deserializer).map(|v| v * 2)
    }
}

/// Serialization helpers: writing JSON, checking its errors and bounds, and
/// functions for `skip_serializing_if` and `serialize_with`.
pub mod ser {
    use wexel::{Serialize, Serializer};

    /// The compact JSON text of `value`.
    pub fn json<T: Serialize + ?Sized>(value: &T) -> String {
        wexel_json::to_string(value).expect("the value serializes as JSON")
    }

    /// The error message of a value that fails to serialize as JSON.
    pub fn json_error<T: Serialize + ?Sized>(value: &T) -> String {
        match wexel_json::to_string(value) {
            Ok(text) => panic!("serialized as {text}"),
            Err(error) => error.to_string(),
        }
    }

    /// Compiles only when `T` is `Serialize`.
    pub fn assert_serialize<T: Serialize + ?Sized>() {}

    /// Whether `value` is zero, for `skip_serializing_if`.
    pub fn is_zero(value: &u8) -> bool {
        *value == 0
    }

    /// Writes `value` as a string `#rrggbb`, for `serialize_with`.
    pub fn as_hex<S: Serializer>(value: &u32, serializer: S) -> Result<S::Ok, S::Error> {
        serializer.serialize_str(&format!("#{value:06x}"))
    }
}

/// Types that several test files use as they are.
pub mod fixtures {
    use wexel::{Deserialize, Serialize};

    /// A struct with two fields, held by variants of the enums under test.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Inner {
        /// The first field.
        pub x: u8,
        /// The second field.
        pub y: u8,
    }

    /// A struct with one field, flattened into struct variants.
    #[derive(Serialize, Deserialize, Debug, PartialEq)]
    pub struct Meta {
        /// The only field.
        pub id: u32,
    }

    /// Not `Serialize`: wherever it appears, no bound may ask for it.
    #[derive(Debug, Default, Clone, Copy, PartialEq)]
    pub struct Opaque;
}
