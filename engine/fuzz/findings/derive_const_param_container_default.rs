// Internal fault "Wexel does not support const generics yet" (a proc-macro panic, not a
// compile error): container `default` bounds the item's own type, which names a const parameter.
#[derive(Deserialize)]
#[wexel(default)]
struct S<const N: bool> {}
