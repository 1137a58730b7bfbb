// Code that a field or container attribute names, of the wrong type or missing, is reported
// once at the attribute's string literal, not at the derive: `skip_serializing_if` (called for
// the length and for the field), `serialize_with`, `with`, `into` and `getter`.

#![allow(dead_code)]

fn by_value(v: u8) -> bool {
    v == 0
}

#[derive(wexel::Serialize)]
struct SkipIf {
    #[wexel(skip_serializing_if = "by_value")]
    v: u8,
}

#[derive(wexel::Serialize)]
enum VariantSkipIf {
    Struct {
        #[wexel(skip_serializing_if = "by_value")]
        v: u8,
    },
}

fn ser_u32<S: wexel::Serializer>(v: &u32, s: S) -> Result<S::Ok, S::Error> {
    s.serialize_u32(*v)
}

#[derive(wexel::Serialize)]
struct SerializeWith {
    #[wexel(serialize_with = "ser_u32")]
    v: u64,
}

#[derive(wexel::Serialize)]
struct TupleSerializeWith(u8, #[wexel(serialize_with = "ser_u32")] u64);

mod epoch {
    pub fn serialize<S: wexel::Serializer>(v: u64, s: S) -> Result<S::Ok, S::Error> {
        s.serialize_u64(v)
    }
}

#[derive(wexel::Serialize)]
struct WithModule {
    #[wexel(with = "epoch")]
    at: u64,
}

mod lacking {}

#[derive(wexel::Serialize)]
struct WithoutSerialize {
    #[wexel(with = "lacking")]
    at: u64,
}

#[derive(wexel::Serialize)]
struct Target(u8);

#[derive(Clone, wexel::Serialize)]
#[wexel(into = "Target")]
struct NoInto(u16);

mod other {
    pub struct Remote {
        a: u8,
    }
    impl Remote {
        pub fn a(&self) -> u16 {
            u16::from(self.a)
        }
    }
}

#[derive(wexel::Serialize)]
#[wexel(remote = "other::Remote")]
struct Local {
    #[wexel(getter = "other::Remote::a")]
    a: u8,
}
