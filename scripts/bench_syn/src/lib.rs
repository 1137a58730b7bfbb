extern crate proc_macro;

use proc_macro::TokenStream;

#[proc_macro_derive(Serialize, attributes(wexel))]
pub fn derive_serialize(input: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(input as syn::DeriveInput);
    let ident = item.ident;
    quote::quote!(const _: () = { let _ = stringify!(#ident); };).into()
}
