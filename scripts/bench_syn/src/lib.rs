//! `Serialize`/`Deserialize` derives that parse their input into the packaged syntax tree and
//! return an empty stream: the comparison point for the derive's build time (the crate and its
//! dependencies) and for a derive's cost inside the compiler (parsing only, no generation).
extern crate proc_macro;

use proc_macro::TokenStream;

fn parse_and_drop(input: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(input as syn::DeriveInput);
    drop(item);
    TokenStream::new()
}

#[proc_macro_derive(Serialize, attributes(wexel))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    parse_and_drop(input)
}

#[proc_macro_derive(Deserialize, attributes(wexel))]
pub fn derive_deserialize(input: TokenStream) -> TokenStream {
    parse_and_drop(input)
}
