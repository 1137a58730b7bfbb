//! A state type for the compound kinds a serializer does not support.

use core::marker::PhantomData;

use super::{
    Error, Serialize, SerializeMap, SerializeSeq, SerializeStruct, SerializeStructVariant,
    SerializeTuple, SerializeTupleStruct, SerializeTupleVariant,
};

/// A state type that can never be created.
///
/// A serializer that rejects some compound kind (for example a map-key
/// serializer that accepts only strings) names `Impossible` as that kind's
/// state type and returns an error from the method that would begin it.
pub struct Impossible<Ok, Error> {
    void: Void,
    ok: PhantomData<Ok>,
    error: PhantomData<Error>,
}

enum Void {}

impl<Ok, E> Impossible<Ok, E> {
    fn unreachable(&self) -> ! {
        match self.void {}
    }
}

macro_rules! impossible_state {
    ($trait:ident, $method:ident) => {
        impl<Ok, E: Error> $trait for Impossible<Ok, E> {
            type Ok = Ok;
            type Error = E;
            fn $method<T>(&mut self, value: &T) -> Result<(), E>
            where
                T: ?Sized + Serialize,
            {
                let _ = value;
                self.unreachable()
            }
            fn end(self) -> Result<Ok, E> {
                self.unreachable()
            }
        }
    };
}

impossible_state!(SerializeSeq, serialize_element);
impossible_state!(SerializeTuple, serialize_element);
impossible_state!(SerializeTupleStruct, serialize_field);
impossible_state!(SerializeTupleVariant, serialize_field);

impl<Ok, E: Error> SerializeMap for Impossible<Ok, E> {
    type Ok = Ok;
    type Error = E;
    fn serialize_key<T>(&mut self, key: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        let _ = key;
        self.unreachable()
    }
    fn serialize_value<T>(&mut self, value: &T) -> Result<(), E>
    where
        T: ?Sized + Serialize,
    {
        let _ = value;
        self.unreachable()
    }
    fn end(self) -> Result<Ok, E> {
        self.unreachable()
    }
}

macro_rules! impossible_struct_state {
    ($trait:ident) => {
        impl<Ok, E: Error> $trait for Impossible<Ok, E> {
            type Ok = Ok;
            type Error = E;
            fn serialize_field<T>(&mut self, key: &'static str, value: &T) -> Result<(), E>
            where
                T: ?Sized + Serialize,
            {
                let _ = (key, value);
                self.unreachable()
            }
            fn end(self) -> Result<Ok, E> {
                self.unreachable()
            }
        }
    };
}

impossible_struct_state!(SerializeStruct);
impossible_struct_state!(SerializeStructVariant);
