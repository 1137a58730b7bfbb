// Code that a field or container attribute names, of the wrong type or missing, is reported
// once at the attribute's string literal, not at the derive: `default = "..."` on fields of
// structs, tuple structs and variants and on the container, `deserialize_with`, `with`,
// `from` and `try_from`.

#![allow(dead_code)]

fn port() -> u32 {
    8080
}

#[derive(wexel::Deserialize)]
struct FieldDefault {
    #[wexel(default = "port")]
    port: u16,
}

#[derive(wexel::Deserialize)]
struct TupleDefault(u8, #[wexel(default = "port")] u16);

#[derive(wexel::Deserialize)]
enum VariantDefault {
    Struct {
        #[wexel(default = "port")]
        port: u16,
    },
}

fn make() -> u8 {
    0
}

#[derive(wexel::Deserialize)]
#[wexel(default = "make")]
struct ContainerDefault {
    a: u8,
}

fn de_u32<'de, D: wexel::Deserializer<'de>>(d: D) -> Result<u32, D::Error> {
    wexel::Deserialize::deserialize(d)
}

#[derive(wexel::Deserialize)]
struct DeserializeWith {
    #[wexel(deserialize_with = "de_u32")]
    value: u64,
}

#[derive(wexel::Deserialize)]
struct TupleDeserializeWith(#[wexel(deserialize_with = "de_u32")] u64, u8);

mod epoch {
    pub fn serialize<S: wexel::Serializer>(v: &u64, s: S) -> Result<S::Ok, S::Error> {
        s.serialize_u64(*v)
    }
}

#[derive(wexel::Deserialize)]
struct WithModule {
    #[wexel(with = "epoch")]
    at: u64,
}

#[derive(wexel::Deserialize)]
struct Source(u8);

#[derive(wexel::Deserialize)]
#[wexel(from = "Source")]
struct NoFrom(u16);

#[derive(wexel::Deserialize)]
#[wexel(try_from = "Source")]
struct NoTryFrom(u16);
