//! Containers with const parameters, alone and beside lifetime and type parameters, through
//! both derives and every container attribute that adds bounds or names the container's type:
//! `default`, `bound`, `from`/`into`, `try_from` and `remote`. Each value round-trips through
//! JSON.

#![deny(warnings)]

use std::fmt::Debug;

use wexel::{Deserialize, Serialize};
use wexel_tests::de::json_round_trip_as as round_trip;

#[derive(Serialize, Deserialize, PartialEq, Debug)]
struct Plain<const N: usize> {
    a: [u8; N],
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
#[wexel(default)]
struct Defaulted<const N: usize> {
    a: [u8; N],
    b: u8,
}

impl<const N: usize> Default for Defaulted<N> {
    fn default() -> Self {
        Defaulted { a: [7; N], b: 9 }
    }
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
#[wexel(default)]
struct DefaultedWithTypes<'a, T, const N: usize, U = u8> {
    a: [T; N],
    b: U,
    #[wexel(skip)]
    c: Option<&'a str>,
}

impl<T: Default + Copy, const N: usize, U: Default> Default for DefaultedWithTypes<'_, T, N, U> {
    fn default() -> Self {
        DefaultedWithTypes {
            a: [T::default(); N],
            b: U::default(),
            c: None,
        }
    }
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
#[wexel(default = "Path::<N>::origin")]
struct Path<const N: usize> {
    steps: [i8; N],
}

impl<const N: usize> Path<N> {
    fn origin() -> Self {
        Path { steps: [0; N] }
    }
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
#[wexel(bound(serialize = "T: Serialize", deserialize = "T: Deserialize<'de>"))]
struct Bounded<T, const N: usize> {
    a: [T; N],
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
enum Choice<const N: usize> {
    Fixed([u8; N]),
    Named { a: [u8; N] },
    Empty,
}

#[derive(Serialize, Deserialize, PartialEq, Debug, Clone)]
#[wexel(from = "Vec<u8>", into = "Vec<u8>")]
struct Converted<const N: usize> {
    a: [u8; N],
}

impl<const N: usize> From<Vec<u8>> for Converted<N> {
    fn from(v: Vec<u8>) -> Self {
        let mut a = [0; N];
        for (slot, x) in a.iter_mut().zip(v) {
            *slot = x;
        }
        Converted { a }
    }
}

impl<const N: usize> From<Converted<N>> for Vec<u8> {
    fn from(c: Converted<N>) -> Self {
        c.a.to_vec()
    }
}

#[derive(Serialize, Deserialize, PartialEq, Debug, Clone)]
#[wexel(try_from = "Vec<u8>")]
struct Checked<const N: usize> {
    a: [u8; N],
}

impl<const N: usize> TryFrom<Vec<u8>> for Checked<N> {
    type Error = String;
    fn try_from(v: Vec<u8>) -> Result<Self, String> {
        let a: [u8; N] = v.try_into().map_err(|_| format!("expected {N} bytes"))?;
        Ok(Checked { a })
    }
}

mod ext {
    #[derive(PartialEq, Debug)]
    pub struct Buffer<const N: usize> {
        pub data: [u8; N],
        pub len: u8,
    }
}

#[derive(Serialize, Deserialize)]
#[wexel(remote = "ext::Buffer")]
struct BufferDef<const N: usize> {
    data: [u8; N],
    len: u8,
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
struct HasBuffer<const N: usize> {
    #[wexel(with = "BufferDef")]
    buffer: ext::Buffer<N>,
}

#[derive(Serialize, Deserialize, PartialEq, Debug)]
#[wexel(transparent)]
struct Transparent<const N: usize>([u8; N]);

#[test]
fn plain_and_enum() {
    round_trip(&Plain { a: [1, 2, 3] }, r#"{"a":[1,2,3]}"#);
    round_trip(&Choice::Fixed([1, 2]), r#"{"Fixed":[1,2]}"#);
    round_trip(&Choice::Named { a: [3] }, r#"{"Named":{"a":[3]}}"#);
    round_trip(&Choice::<2>::Empty, r#""Empty""#);
    round_trip(&Transparent([4, 5]), "[4,5]");
}

#[test]
fn container_default() {
    round_trip(&Defaulted { a: [1, 2], b: 3 }, r#"{"a":[1,2],"b":3}"#);
    let missing: Defaulted<2> = wexel_json::from_str(r#"{"b":1}"#).unwrap();
    assert_eq!(missing, Defaulted { a: [7, 7], b: 1 });

    let value: DefaultedWithTypes<u16, 2> = DefaultedWithTypes {
        a: [1, 2],
        b: 3,
        c: None,
    };
    round_trip(&value, r#"{"a":[1,2],"b":3}"#);
    let missing: DefaultedWithTypes<u16, 3, bool> = wexel_json::from_str("{}").unwrap();
    assert_eq!(
        missing,
        DefaultedWithTypes {
            a: [0; 3],
            b: false,
            c: None
        }
    );

    let origin: Path<2> = wexel_json::from_str("{}").unwrap();
    assert_eq!(origin, Path { steps: [0, 0] });
    round_trip(&Path { steps: [1, -1] }, r#"{"steps":[1,-1]}"#);
}

#[test]
fn explicit_bounds() {
    round_trip(&Bounded { a: [true, false] }, r#"{"a":[true,false]}"#);
}

#[test]
fn conversions() {
    round_trip(&Converted { a: [1, 2] }, "[1,2]");
    let checked: Checked<2> = wexel_json::from_str("[1,2]").unwrap();
    assert_eq!(checked, Checked { a: [1, 2] });
    assert!(wexel_json::from_str::<Checked<2>>("[1]").is_err());
    assert_eq!(wexel_json::to_string(&checked).unwrap(), r#"{"a":[1,2]}"#);
}

#[test]
fn remote() {
    let value = HasBuffer {
        buffer: ext::Buffer {
            data: [1, 2],
            len: 2,
        },
    };
    round_trip(&value, r#"{"buffer":{"data":[1,2],"len":2}}"#);
}
