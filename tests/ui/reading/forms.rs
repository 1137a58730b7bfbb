// The value forms: a `wexel` attribute must be a list, values must be string literals, and
// the split form takes only `serialize = ...` and `deserialize = ...`.

#![allow(dead_code)]

#[derive(wexel::Serialize)]
#[wexel]
#[wexel = "x"]
#[doc = "other attributes are not looked at"]
#[allow(dead_code)]
struct NotAList;

#[derive(wexel::Serialize)]
#[wexel(rename = 1, expecting = b"bytes")]
#[wexel(rename(deserialize = 'c'))]
#[wexel(bound(serialize = true))]
struct NotAString;

#[derive(wexel::Serialize)]
#[wexel(rename(serialize = "a", other = "b", deserialize = "c"))]
#[wexel(bound(x))]
struct Malformed;

#[derive(wexel::Serialize)]
#[wexel{rename = "x"}]
#[wexel[rename = "x"]]
struct NotParenthesised;

#[derive(wexel::Serialize)]
#[wexel(rename = )]
#[wexel(rename "x")]
struct Unparsable;
