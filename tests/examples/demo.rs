//! The main job: derived types serialized to JSON and to the test-token form, and read back.

use std::collections::BTreeMap;

use wexel::{Deserialize, Serialize};

#[derive(Serialize, Deserialize, Debug, PartialEq)]
#[wexel(rename_all = "camelCase")]
struct Order {
    order_id: u64,
    customer: String,
    #[wexel(default)]
    notes: Option<String>,
    lines: Vec<Line>,
    #[wexel(skip)]
    cached_total: u32,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Line {
    sku: String,
    quantity: u32,
    price_cents: i64,
}

#[derive(Serialize, Deserialize, Debug, PartialEq)]
struct Inventory<'a> {
    warehouse: &'a str,
    stock: BTreeMap<String, u32>,
}

fn main() {
    let order = Order {
        order_id: 1042,
        customer: "Ada".to_owned(),
        notes: None,
        lines: vec![
            Line {
                sku: "A-1".to_owned(),
                quantity: 2,
                price_cents: 1250,
            },
            Line {
                sku: "B-7".to_owned(),
                quantity: 1,
                price_cents: -300,
            },
        ],
        cached_total: 0,
    };
    let json = wexel_json::to_string(&order).expect("serialize");
    println!("Order as JSON:\n{json}\n");
    let back: Order = wexel_json::from_str(&json).expect("deserialize");
    assert_eq!(back, order);
    println!("Read back: {back:?}\n");

    let pretty = wexel_json::to_string_pretty(&order.lines[0]).expect("serialize");
    println!("One line, pretty:\n{pretty}\n");

    let text = r#"{"warehouse":"north","stock":{"A-1":12,"B-7":0}}"#;
    let inventory: Inventory = wexel_json::from_str(text).expect("deserialize");
    println!(
        "Borrowed from the input: warehouse = {:?}, stock = {:?}",
        inventory.warehouse, inventory.stock
    );

    let error = wexel_json::from_str::<Line>(r#"{"sku":"A-1","quantity":2}"#).unwrap_err();
    println!("A missing field: {error}");
}
