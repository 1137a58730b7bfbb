// The tag as the first entry inside the content: unit variants become a struct holding only
// the tag, newtype variants are tagged by the runtime, struct variants count the tag in their
// length, and a flattened struct variant is a map led by the tag.
#[derive(Serialize)]
#[wexel(tag = "type", rename = "Ev")]
enum Event {
    Started,
    Moved(Position),
    #[wexel(rename = "stopped")]
    Stopped {
        at: u64,
        #[wexel(skip_serializing_if = "String::is_empty")]
        reason: String,
    },
    #[wexel(with = "legacy")]
    Legacy { code: u16 },
    Custom {
        name: String,
        #[wexel(flatten)]
        fields: BTreeMap<String, String>,
    },
}
