// A type parameter the item bounds by `Deserialize` with a lifetime of its own: the derived
// impl reads input of every lifetime `'de` and needs `Deserialize<'de>`, which next to the
// item's bound the compiler cannot choose between. The error at the bound says what to write
// instead; where no field needs the inferred bound, the item's bound is fine.

#![allow(dead_code)]

use std::marker::PhantomData;

use wexel::Deserialize;

#[derive(wexel::Deserialize)]
struct Inline<'a, T: Deserialize<'a>> {
    t: T,
    marker: PhantomData<&'a ()>,
}

#[derive(wexel::Deserialize)]
struct WhereClause<'a, T>
where
    T: Clone + Deserialize<'a>,
{
    t: Vec<T>,
    marker: PhantomData<&'a ()>,
}

#[derive(wexel::Deserialize)]
enum Variant<'a, T>
where
    T: wexel::Deserialize<'a>,
{
    A(T),
    B(PhantomData<&'a ()>),
}

#[derive(wexel::Deserialize)]
struct Skipped<'a, T: Deserialize<'a> + Default> {
    #[wexel(skip)]
    t: T,
    marker: PhantomData<&'a ()>,
}

fn main() {}
