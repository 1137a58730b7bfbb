//! The names client code takes from `wexel_json`'s root, each used there the way such code
//! uses it; a name missing from the root fails the build of this test.

use wexel::Serialize;
use wexel_json::{
    json, Deserializer, Error, Map, Number, Result, Serializer, StreamDeserializer, Value,
};

#[test]
fn text_functions_agree_with_each_other() {
    // Keys in order, so that sorted and insertion-ordered objects print alike.
    let value: Value = json!({"list": [true, null], "n": 1, "s": "x"});

    let text = wexel_json::to_string(&value).unwrap();
    assert_eq!(text, r#"{"list":[true,null],"n":1,"s":"x"}"#);
    assert_eq!(wexel_json::to_vec(&value).unwrap(), text.as_bytes());
    let mut written = Vec::new();
    wexel_json::to_writer(&mut written, &value).unwrap();
    assert_eq!(written, text.as_bytes());

    let pretty = wexel_json::to_string_pretty(&value).unwrap();
    assert!(pretty.starts_with("{\n  \"list\": [\n"), "{}", pretty);
    assert_eq!(wexel_json::to_vec_pretty(&value).unwrap(), pretty.as_bytes());
    let mut written = Vec::new();
    wexel_json::to_writer_pretty(&mut written, &value).unwrap();
    assert_eq!(written, pretty.as_bytes());

    for read in [
        wexel_json::from_str::<Value>(&pretty),
        wexel_json::from_slice::<Value>(text.as_bytes()),
        wexel_json::from_reader::<_, Value>(pretty.as_bytes()),
    ] {
        assert_eq!(read.unwrap(), value);
    }
}

#[test]
fn values_maps_numbers_and_streams() {
    let value = json!({"a": 1.5, "b": 2});
    let map: Map<String, Value> = wexel_json::from_value(value.clone()).unwrap();
    assert_eq!(map.len(), 2);
    assert_eq!(wexel_json::to_value(&map).unwrap(), value);
    let number: Number = wexel_json::from_value(map["b"].clone()).unwrap();
    assert_eq!(number.as_u64(), Some(2));

    let stream: StreamDeserializer<'_, _, u8> = Deserializer::from_str("1 2 [3]").into_iter();
    let read: Vec<Result<u8>> = stream.collect();
    assert_eq!(read.len(), 3);
    assert!(matches!(read[..2], [Ok(1), Ok(2)]));
    let error: &Error = read[2].as_ref().unwrap_err();
    assert_eq!(error.line(), 1, "{}", error);

    let mut serializer = Serializer::new(Vec::new());
    value.serialize(&mut serializer).unwrap();
    assert_eq!(serializer.into_inner(), br#"{"a":1.5,"b":2}"#);
}
