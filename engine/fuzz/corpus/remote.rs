#[wexel(remote = "ext::Duration")]
#[repr(C, packed)]
struct DurationDef { #[wexel(getter = "ext::Duration::secs")] secs: u64, nanos: <T as Trait>::X }
