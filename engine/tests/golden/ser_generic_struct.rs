// A generic struct: lifetime, bounded and defaulted parameters, an existing where clause,
// `Self` in a field type, a skipped field and a field skipped at run time.
#[derive(Serialize)]
pub struct Page<'a, T: Clone, U = String>
where
    T: Default,
{
    title: &'a str,
    items: Vec<T>,
    #[wexel(skip_serializing_if = "Option::is_none")]
    extra: Option<U>,
    #[wexel(skip)]
    marker: core::marker::PhantomData<T>,
    next: Option<Box<Self>>,
}
