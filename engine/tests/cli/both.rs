// Items with both derives and one mistake each, which both derives report: each mistake is
// shown once.
#[derive(Serialize, Deserialize)]
struct Both {
    #[wexel(bogus)]
    a: u8,
}

#[derive(Serialize, Deserialize)]
struct Again {
    #[wexel(bogus)]
    b: u8,
}
