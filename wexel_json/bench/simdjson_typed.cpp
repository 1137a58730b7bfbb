// The reference side of scripts/bench_json.sh: the simdjson on-demand API reading the three
// standard documents into C++ structs shaped like the Rust benchmark's derived types
// (wexel_json/examples/bench_json.rs), owning their strings and vectors as the Rust types do.
//
// Usage: simdjson_typed CORPUS_DIR [SECONDS]
// Prints `digest DOCUMENT N` (the same digests as the Rust side, so both read the same data)
// and `from_str DOCUMENT MB/s`, the median of timed repetitions over about SECONDS each; then
// the same for the partial reads, which take a few fields of each document and leave the
// rest unread (`partial_digest DOCUMENT N`, `partial DOCUMENT MB/s`).

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace od = simdjson::ondemand;

namespace {

// Field values. Every document field is read in document order with `operator[]`, the
// on-demand API's field lookup, which continues from the previous field.

std::string str(od::value v) { return std::string(std::string_view(v.get_string())); }

// The key itself must be present: this turns a JSON null into nullopt, while a missing key already
// throws when the lookup result is converted to `od::value`. Fields whose key may be missing go
// through `optional_field` instead.
std::optional<std::string> opt_str(od::value v) {
  if (v.is_null()) return std::nullopt;
  return str(v);
}

// Parses at 64 bits and then narrows with no range check, so T has to be wide enough for the
// field: 65537 read as uint16_t would come out as 1. A negative or fractional number throws in the
// conversion from `get_uint64`.
template <class T> T uint(od::value v) { return static_cast<T>(uint64_t(v.get_uint64())); }

template <class T> std::optional<T> opt_uint(od::value v) {
  if (v.is_null()) return std::nullopt;
  return uint<T>(v);
}

// Checks a field that the structs have no member for. Any value other than null throws, so a
// document that carries data there is rejected instead of losing it silently.
void null(od::value v) {
  if (!v.is_null()) throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
}

// Accepts an array of exactly two integers; shorter and longer ones both throw.
std::array<uint32_t, 2> pair(od::value v) {
  std::array<uint32_t, 2> out{};
  size_t i = 0;
  for (od::value x : v.get_array()) {
    // Tested before the write, so a third element throws instead of landing past the end of `out`.
    if (i == 2) throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
    out[i++] = uint<uint32_t>(x);
  }
  // Catches short arrays: [5] leaves i at 1, and [] leaves it at 0.
  if (i != 2) throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
  return out;
}

// A field that may be absent.
template <class F> auto optional_field(od::object &obj, std::string_view key, F read) {
  using T = decltype(read(std::declval<od::value>()));
  // The object is taken by reference because the lookup moves its position, and the caller goes on
  // reading from there. A miss costs a scan of the remaining fields and then, wrapping round, of
  // the earlier ones.
  auto found = obj[key];
  // Only a missing key becomes nullopt. Any other lookup error is thrown by `found.value()` below,
  // and a key that is present with null goes to `read`, which for `str` throws.
  if (found.error() == simdjson::NO_SUCH_FIELD) return std::optional<T>();
  return std::optional<T>(read(found.value()));
}

// The element type is whatever `read` returns. Elements are parsed one at a time as the loop
// reaches them, so `read` has to take what it needs from an element before the next one starts. An
// empty array gives an empty vector.
template <class F> auto vec(od::value v, F read) {
  std::vector<decltype(read(std::declval<od::value>()))> out;
  for (od::value x : v.get_array()) out.push_back(read(x));
  return out;
}

// ---------------------------------------------------------------------------------------
// twitter.json

struct Metadata {
  std::string result_type, iso_language_code;
};

// Used both for the links of a status and, through UrlList, for those in a user's profile.
struct Url {
  std::string url, expanded_url, display_url;
  std::array<uint32_t, 2> indices;
};

struct UrlList {
  std::vector<Url> urls;
};

// `url` is nullopt when its key is absent; `description` is required.
struct UserEntities {
  std::optional<UrlList> url;
  UrlList description;
};

// Two kinds of optional are mixed here. `url`, `utc_offset` and `time_zone` must have their key
// but may be null; `profile_banner_url` may lack its key but may not be null. The reader picks
// `opt_str` or `optional_field` accordingly.
struct User {
  uint32_t id;
  std::string id_str, name, screen_name, location, description;
  std::optional<std::string> url;
  UserEntities entities;
  // The trailing underscore is there because `protected` is a C++ keyword; the JSON key has none.
  bool protected_;
  uint32_t followers_count, friends_count, listed_count;
  std::string created_at;
  uint32_t favourites_count;
  // Signed, unlike the other integers here, and read with `get_int64` so that negative offsets are
  // accepted.
  std::optional<int32_t> utc_offset;
  std::optional<std::string> time_zone;
  bool geo_enabled, verified;
  uint32_t statuses_count;
  std::string lang;
  bool contributors_enabled, is_translator, is_translation_enabled;
  std::string profile_background_color, profile_background_image_url,
      profile_background_image_url_https;
  bool profile_background_tile;
  std::string profile_image_url, profile_image_url_https;
  std::optional<std::string> profile_banner_url;
  std::string profile_link_color, profile_sidebar_border_color, profile_sidebar_fill_color,
      profile_text_color;
  bool profile_use_background_image, default_profile, default_profile_image, following,
      follow_request_sent, notifications;
};

struct Hashtag {
  std::string text;
  std::array<uint32_t, 2> indices;
};

struct UserMention {
  std::string screen_name, name;
  uint32_t id;
  std::string id_str;
  std::array<uint32_t, 2> indices;
};

struct Size {
  uint16_t w, h;
  std::string resize;
};

struct Sizes {
  Size medium, small, thumb, large;
};

// The two source fields may be absent, independently of each other as far as the reader is
// concerned.
struct Media {
  uint64_t id;
  std::string id_str;
  std::array<uint32_t, 2> indices;
  std::string media_url, media_url_https, url, display_url, expanded_url, type;
  Sizes sizes;
  std::optional<uint64_t> source_status_id;
  std::optional<std::string> source_status_id_str;
};

// `symbols` has the same shape as `hashtags` and shares its reader. `media` tells an absent key
// (nullopt) from an empty array (an empty vector).
struct StatusEntities {
  std::vector<Hashtag> hashtags, symbols;
  std::vector<Url> urls;
  std::vector<UserMention> user_mentions;
  std::optional<std::vector<Media>> media;
};

// The `in_reply_to` fields need their keys present and hold nullopt for null. Four further keys,
// from `geo` to `contributors`, have no member because the reader insists that they are null.
struct Status {
  Metadata metadata;
  std::string created_at;
  uint64_t id;
  std::string id_str, text, source;
  bool truncated;
  std::optional<uint64_t> in_reply_to_status_id;
  std::optional<std::string> in_reply_to_status_id_str;
  std::optional<uint32_t> in_reply_to_user_id;
  std::optional<std::string> in_reply_to_user_id_str, in_reply_to_screen_name;
  User user;
  // A Status cannot contain itself by value, hence the pointer, which stays null when the key is
  // absent. It also makes Status movable but not copyable.
  std::unique_ptr<Status> retweeted_status;
  uint32_t retweet_count, favorite_count;
  StatusEntities entities;
  bool favorited, retweeted;
  // Three states: key absent, false and true.
  std::optional<bool> possibly_sensitive;
  std::string lang;
};

struct SearchMetadata {
  double completed_in;
  uint64_t max_id;
  std::string max_id_str, next_results, query, refresh_url;
  uint32_t count;
  uint64_t since_id;
  std::string since_id_str;
};

struct Twitter {
  std::vector<Status> statuses;
  SearchMetadata search_metadata;
};

Url read_url(od::value v) {
  od::object o = v.get_object();
  Url u;
  // `str` copies out of the parser's string buffer, so the finished struct stays valid after the
  // parser moves on to another document.
  u.url = str(o["url"]);
  u.expanded_url = str(o["expanded_url"]);
  u.display_url = str(o["display_url"]);
  u.indices = pair(o["indices"]);
  return u;
}

UrlList read_url_list(od::value v) {
  od::object o = v.get_object();
  return UrlList{vec(o["urls"], read_url)};
}

User read_user(od::value v) {
  od::object o = v.get_object();
  User u;
  u.id = uint<uint32_t>(o["id"]);
  u.id_str = str(o["id_str"]);
  u.name = str(o["name"]);
  u.screen_name = str(o["screen_name"]);
  u.location = str(o["location"]);
  u.description = str(o["description"]);
  u.url = opt_str(o["url"]);
  {
    // Both fields are taken from `e` before the next lookup on `o`. Parent and child share one
    // forward position in the document, so `e` is no longer usable once `o` has moved on. The
    // other nested blocks keep the same order.
    od::object e = o["entities"].get_object();
    u.entities.url = optional_field(e, "url", read_url_list);
    u.entities.description = read_url_list(e["description"]);
  }
  u.protected_ = o["protected"].get_bool();
  u.followers_count = uint<uint32_t>(o["followers_count"]);
  u.friends_count = uint<uint32_t>(o["friends_count"]);
  u.listed_count = uint<uint32_t>(o["listed_count"]);
  u.created_at = str(o["created_at"]);
  u.favourites_count = uint<uint32_t>(o["favourites_count"]);
  {
    // Held in a variable because it is used twice: the null test leaves a non-null value unread,
    // so `get_int64` can still parse it.
    od::value off = o["utc_offset"];
    if (off.is_null()) {
      u.utc_offset = std::nullopt;
    } else {
      u.utc_offset = static_cast<int32_t>(int64_t(off.get_int64()));
    }
  }
  u.time_zone = opt_str(o["time_zone"]);
  u.geo_enabled = o["geo_enabled"].get_bool();
  u.verified = o["verified"].get_bool();
  u.statuses_count = uint<uint32_t>(o["statuses_count"]);
  u.lang = str(o["lang"]);
  u.contributors_enabled = o["contributors_enabled"].get_bool();
  u.is_translator = o["is_translator"].get_bool();
  u.is_translation_enabled = o["is_translation_enabled"].get_bool();
  u.profile_background_color = str(o["profile_background_color"]);
  u.profile_background_image_url = str(o["profile_background_image_url"]);
  u.profile_background_image_url_https = str(o["profile_background_image_url_https"]);
  u.profile_background_tile = o["profile_background_tile"].get_bool();
  u.profile_image_url = str(o["profile_image_url"]);
  u.profile_image_url_https = str(o["profile_image_url_https"]);
  // Unlike the neighbouring fields, this key may be missing from a user.
  u.profile_banner_url = optional_field(o, "profile_banner_url", str);
  u.profile_link_color = str(o["profile_link_color"]);
  u.profile_sidebar_border_color = str(o["profile_sidebar_border_color"]);
  u.profile_sidebar_fill_color = str(o["profile_sidebar_fill_color"]);
  u.profile_text_color = str(o["profile_text_color"]);
  u.profile_use_background_image = o["profile_use_background_image"].get_bool();
  u.default_profile = o["default_profile"].get_bool();
  u.default_profile_image = o["default_profile_image"].get_bool();
  u.following = o["following"].get_bool();
  u.follow_request_sent = o["follow_request_sent"].get_bool();
  u.notifications = o["notifications"].get_bool();
  return u;
}

Hashtag read_hashtag(od::value v) {
  od::object o = v.get_object();
  Hashtag h;
  h.text = str(o["text"]);
  h.indices = pair(o["indices"]);
  return h;
}

UserMention read_mention(od::value v) {
  od::object o = v.get_object();
  UserMention m;
  m.screen_name = str(o["screen_name"]);
  m.name = str(o["name"]);
  m.id = uint<uint32_t>(o["id"]);
  m.id_str = str(o["id_str"]);
  m.indices = pair(o["indices"]);
  return m;
}

Size read_size(od::value v) {
  od::object o = v.get_object();
  Size s;
  s.w = uint<uint16_t>(o["w"]);
  s.h = uint<uint16_t>(o["h"]);
  s.resize = str(o["resize"]);
  return s;
}

Media read_media(od::value v) {
  od::object o = v.get_object();
  Media m;
  m.id = uint<uint64_t>(o["id"]);
  m.id_str = str(o["id_str"]);
  m.indices = pair(o["indices"]);
  m.media_url = str(o["media_url"]);
  m.media_url_https = str(o["media_url_https"]);
  m.url = str(o["url"]);
  m.display_url = str(o["display_url"]);
  m.expanded_url = str(o["expanded_url"]);
  m.type = str(o["type"]);
  {
    // The sizes are named fields of one object, not an array, so a missing size throws.
    od::object s = o["sizes"].get_object();
    m.sizes.medium = read_size(s["medium"]);
    m.sizes.small = read_size(s["small"]);
    m.sizes.thumb = read_size(s["thumb"]);
    m.sizes.large = read_size(s["large"]);
  }
  // `uint<uint64_t>` is passed as a plain function, and its return type fixes the optional's type.
  m.source_status_id = optional_field(o, "source_status_id", uint<uint64_t>);
  m.source_status_id_str = optional_field(o, "source_status_id_str", str);
  return m;
}

// Calls itself for a retweeted status, so the recursion is as deep as the nesting in the document.
Status read_status(od::value v) {
  od::object o = v.get_object();
  Status s;
  {
    od::object m = o["metadata"].get_object();
    s.metadata.result_type = str(m["result_type"]);
    s.metadata.iso_language_code = str(m["iso_language_code"]);
  }
  s.created_at = str(o["created_at"]);
  s.id = uint<uint64_t>(o["id"]);
  s.id_str = str(o["id_str"]);
  s.text = str(o["text"]);
  s.source = str(o["source"]);
  s.truncated = o["truncated"].get_bool();
  s.in_reply_to_status_id = opt_uint<uint64_t>(o["in_reply_to_status_id"]);
  s.in_reply_to_status_id_str = opt_str(o["in_reply_to_status_id_str"]);
  s.in_reply_to_user_id = opt_uint<uint32_t>(o["in_reply_to_user_id"]);
  s.in_reply_to_user_id_str = opt_str(o["in_reply_to_user_id_str"]);
  s.in_reply_to_screen_name = opt_str(o["in_reply_to_screen_name"]);
  s.user = read_user(o["user"]);
  // These four lookups also hold the document to the expected shape: a status with, say, a
  // non-null `place` ends the whole read with an error.
  null(o["geo"]);
  null(o["coordinates"]);
  null(o["place"]);
  null(o["contributors"]);
  {
    // `optional_field` would return an optional Status by value, which the pointer member cannot
    // take, so the same test is written out here. Errors other than a missing key are thrown by
    // `found.value()`.
    auto found = o["retweeted_status"];
    if (found.error() != simdjson::NO_SUCH_FIELD) {
      s.retweeted_status = std::make_unique<Status>(read_status(found.value()));
    }
  }
  s.retweet_count = uint<uint32_t>(o["retweet_count"]);
  s.favorite_count = uint<uint32_t>(o["favorite_count"]);
  {
    od::object e = o["entities"].get_object();
    s.entities.hashtags = vec(e["hashtags"], read_hashtag);
    s.entities.symbols = vec(e["symbols"], read_hashtag);
    s.entities.urls = vec(e["urls"], read_url);
    s.entities.user_mentions = vec(e["user_mentions"], read_mention);
    // Two levels: `optional_field` handles the missing key, and the lambda reads the array only
    // when there is one.
    s.entities.media =
        optional_field(e, "media", [](od::value m) { return vec(m, read_media); });
  }
  s.favorited = o["favorited"].get_bool();
  s.retweeted = o["retweeted"].get_bool();
  s.possibly_sensitive =
      optional_field(o, "possibly_sensitive", [](od::value b) { return bool(b.get_bool()); });
  s.lang = str(o["lang"]);
  return s;
}

// Takes the document by reference, as the other top-level readers do, because reading advances it.
// A document can be read this way once; another pass needs a new `iterate`.
Twitter read_twitter(od::document &doc) {
  od::object o = doc.get_object();
  Twitter t;
  t.statuses = vec(o["statuses"], read_status);
  od::object m = o["search_metadata"].get_object();
  t.search_metadata.completed_in = m["completed_in"].get_double();
  t.search_metadata.max_id = uint<uint64_t>(m["max_id"]);
  t.search_metadata.max_id_str = str(m["max_id_str"]);
  t.search_metadata.next_results = str(m["next_results"]);
  t.search_metadata.query = str(m["query"]);
  t.search_metadata.refresh_url = str(m["refresh_url"]);
  t.search_metadata.count = uint<uint32_t>(m["count"]);
  t.search_metadata.since_id = uint<uint64_t>(m["since_id"]);
  t.search_metadata.since_id_str = str(m["since_id_str"]);
  return t;
}

// Adds the status's own numbers to those of the status it retweets. With id 100, user id 7, 5
// bytes of text, 20 followers and 1 mention, its own part is 133; a retweeted status worth 50
// makes it 183. Text counts in UTF-8 bytes, not characters, and sums wrap modulo 2^64.
uint64_t status_digest(const Status &s) {
  uint64_t own = s.id + s.user.id + s.text.size() + s.user.followers_count +
                 s.entities.user_mentions.size();
  return s.retweeted_status ? own + status_digest(*s.retweeted_status) : own;
}

// One of a set of overloads that `run` selects through the type its reader returns, so a new
// document type needs its own `digest`.
uint64_t digest(const Twitter &t) {
  uint64_t sum = t.search_metadata.count;
  for (const Status &s : t.statuses) sum += status_digest(s);
  return sum;
}

// ---------------------------------------------------------------------------------------
// citm_catalog.json

struct Event {
  uint64_t id;
  std::optional<std::string> logo;
  std::string name;
  std::vector<uint64_t> sub_topic_ids, topic_ids;
};

struct Price {
  uint64_t amount, audience_sub_category_id, seat_category_id;
};

struct Area {
  uint64_t area_id;
  std::vector<uint64_t> block_ids;
};

struct SeatCategory {
  std::vector<Area> areas;
  uint64_t seat_category_id;
};

// `start` and the ids are plain 64-bit numbers. `name` and `seatMapImage` have no member, since
// the reader requires null there.
struct Performance {
  uint64_t event_id, id;
  std::optional<std::string> logo;
  std::vector<Price> prices;
  std::vector<SeatCategory> seat_categories;
  uint64_t start;
  std::string venue_code;
};

// JSON object keys are strings, but in most of these maps they hold decimal ids and are stored as
// integers. `venue_names` keeps its keys as strings.
struct CitmCatalog {
  std::map<uint64_t, std::string> area_names, audience_sub_category_names, block_names;
  std::map<uint64_t, Event> events;
  std::vector<Performance> performances;
  std::map<uint64_t, std::string> seat_category_names, sub_topic_names, subject_names,
      topic_names;
  std::map<uint64_t, std::vector<uint64_t>> topic_sub_topics;
  std::map<std::string, std::string> venue_names;
};

// Converts an object key to a number, and throws unless the whole key is one.
uint64_t key_number(od::field &f) {
  std::string_view key = f.unescaped_key();
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
  // Both tests are needed. An empty key, "-1" or a number beyond 64 bits sets `ec`, while "12a"
  // parses as 12 without an error and is caught only because `end` stops before the last
  // character.
  if (ec != std::errc() || end != key.data() + key.size())
    throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
  return n;
}

template <class F> auto number_map(od::value v, F read) {
  std::map<uint64_t, decltype(read(std::declval<od::value>()))> out;
  for (od::field f : v.get_object()) {
    // The key is read in a statement of its own, ahead of the value. Inside the call below, the
    // order of the two arguments would be unspecified.
    uint64_t key = key_number(f);
    // The last entry wins when keys collide. That includes keys that differ only as text: "1" and
    // "01" both become 1.
    out.insert_or_assign(key, read(f.value()));
  }
  return out;
}

// Gives the array reader a name and one argument, so it can be handed to `number_map` as well as
// called directly.
std::vector<uint64_t> uint_vec(od::value v) { return vec(v, uint<uint64_t>); }

Event read_event(od::value v) {
  od::object o = v.get_object();
  Event e;
  // Looked up first because the reader follows document order; the null checks sit among the kept
  // fields for the same reason.
  null(o["description"]);
  e.id = uint<uint64_t>(o["id"]);
  e.logo = opt_str(o["logo"]);
  e.name = str(o["name"]);
  e.sub_topic_ids = uint_vec(o["subTopicIds"]);
  null(o["subjectCode"]);
  null(o["subtitle"]);
  e.topic_ids = uint_vec(o["topicIds"]);
  return e;
}

Price read_price(od::value v) {
  od::object o = v.get_object();
  Price p;
  p.amount = uint<uint64_t>(o["amount"]);
  p.audience_sub_category_id = uint<uint64_t>(o["audienceSubCategoryId"]);
  p.seat_category_id = uint<uint64_t>(o["seatCategoryId"]);
  return p;
}

Area read_area(od::value v) {
  od::object o = v.get_object();
  Area a;
  a.area_id = uint<uint64_t>(o["areaId"]);
  a.block_ids = uint_vec(o["blockIds"]);
  return a;
}

SeatCategory read_seat_category(od::value v) {
  od::object o = v.get_object();
  SeatCategory c;
  c.areas = vec(o["areas"], read_area);
  c.seat_category_id = uint<uint64_t>(o["seatCategoryId"]);
  return c;
}

Performance read_performance(od::value v) {
  od::object o = v.get_object();
  Performance p;
  p.event_id = uint<uint64_t>(o["eventId"]);
  p.id = uint<uint64_t>(o["id"]);
  p.logo = opt_str(o["logo"]);
  // Required to be null, unlike `logo` just above, which may hold a string and is kept.
  null(o["name"]);
  p.prices = vec(o["prices"], read_price);
  p.seat_categories = vec(o["seatCategories"], read_seat_category);
  null(o["seatMapImage"]);
  p.start = uint<uint64_t>(o["start"]);
  p.venue_code = str(o["venueCode"]);
  return p;
}

CitmCatalog read_citm(od::document &doc) {
  od::object o = doc.get_object();
  CitmCatalog c;
  c.area_names = number_map(o["areaNames"], str);
  c.audience_sub_category_names = number_map(o["audienceSubCategoryNames"], str);
  c.block_names = number_map(o["blockNames"], str);
  c.events = number_map(o["events"], read_event);
  c.performances = vec(o["performances"], read_performance);
  c.seat_category_names = number_map(o["seatCategoryNames"], str);
  c.sub_topic_names = number_map(o["subTopicNames"], str);
  c.subject_names = number_map(o["subjectNames"], str);
  c.topic_names = number_map(o["topicNames"], str);
  // Here each map value is an array, so the result is a map from topic id to a vector of ids.
  c.topic_sub_topics = number_map(o["topicSubTopics"], uint_vec);
  // Written out because `number_map` would reject keys that are not numbers. The key is copied
  // into a std::string, since the view points into the parser's buffer; duplicates again keep the
  // last value.
  for (od::field f : o["venueNames"].get_object()) {
    c.venue_names.insert_or_assign(std::string(std::string_view(f.unescaped_key())),
                                   str(f.value()));
  }
  return c;
}

// For example, 1 event, 2 area names, a topic with 3 sub-topics, and a performance with id 10, one
// price of 5 and one category holding the area 7 give 1 + 2 + 3 + 10 + 5 + 1 + 7 = 29.
uint64_t digest(const CitmCatalog &c) {
  uint64_t sum = c.events.size() + c.area_names.size();
  for (const auto &entry : c.topic_sub_topics) sum += entry.second.size();
  for (const Performance &p : c.performances) {
    sum += p.id;
    for (const Price &price : p.prices) sum += price.amount;
    for (const SeatCategory &cat : p.seat_categories) {
      sum += cat.areas.size();
      for (const Area &a : cat.areas) sum += a.area_id;
    }
  }
  return sum;
}

// ---------------------------------------------------------------------------------------
// canada.json

struct Geometry {
  std::string type;
  std::vector<std::vector<std::pair<double, double>>> coordinates;
};

struct Feature {
  std::string type;
  std::string name;
  Geometry geometry;
};

struct FeatureCollection {
  std::string type;
  std::vector<Feature> features;
};

std::pair<double, double> read_point(od::value v) {
  // Left uninitialised: the count checks below guarantee that both entries are written before they
  // are returned, and that nothing is written past them.
  double xy[2];
  size_t i = 0;
  for (od::value c : v.get_array()) {
    if (i == 2) throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
    xy[i++] = c.get_double();
  }
  if (i != 2) throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
  return {xy[0], xy[1]};
}

Feature read_feature(od::value v) {
  od::object o = v.get_object();
  Feature f;
  f.type = str(o["type"]);
  // Only `name` is taken from `properties`; the next lookup on `o` steps over whatever else that
  // object holds.
  f.name = str(o["properties"].get_object()["name"]);
  od::object g = o["geometry"].get_object();
  f.geometry.type = str(g["type"]);
  // The outer `vec` walks the rings and the inner one the points of each ring.
  f.geometry.coordinates =
      vec(g["coordinates"], [](od::value ring) { return vec(ring, read_point); });
  return f;
}

FeatureCollection read_canada(od::document &doc) {
  od::object o = doc.get_object();
  FeatureCollection c;
  c.type = str(o["type"]);
  c.features = vec(o["features"], read_feature);
  return c;
}

// Copies the bit pattern with memcpy, which is well defined where a pointer cast would break the
// aliasing rules.
uint64_t bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Sums bit patterns instead of the doubles, so a coordinate parsed differently in its last bit
// changes the digest, and no floating-point rounding enters the sum.
uint64_t digest(const FeatureCollection &c) {
  uint64_t sum = 0;
  for (const Feature &f : c.features) {
    for (const auto &ring : f.geometry.coordinates) {
      sum += ring.size();
      for (const auto &[x, y] : ring) sum += bits(x) + bits(y);
    }
  }
  return sum;
}

// ---------------------------------------------------------------------------------------
// Partial reads, as the Rust side's `partial` types: each status's id and text and its
// user's screen name; each performance's id and start; the type of the collection, of each
// feature and of its geometry.

struct PartialStatus {
  uint64_t id;
  std::string text, screen_name;
};

struct PartialTwitter {
  std::vector<PartialStatus> statuses;
};

PartialTwitter read_partial_twitter(od::document &doc) {
  od::object o = doc.get_object();
  PartialTwitter t;
  // Fields that are not asked for are skipped without being converted or copied. After
  // `screen_name`, the rest of the user and of the status is passed over when `vec` advances to
  // the next element.
  t.statuses = vec(o["statuses"], [](od::value v) {
    od::object s = v.get_object();
    PartialStatus p;
    p.id = uint<uint64_t>(s["id"]);
    p.text = str(s["text"]);
    p.screen_name = str(s["user"].get_object()["screen_name"]);
    return p;
  });
  return t;
}

uint64_t digest(const PartialTwitter &t) {
  uint64_t sum = 0;
  for (const PartialStatus &s : t.statuses) sum += s.id + s.text.size() + s.screen_name.size();
  return sum;
}

// Even the fields that `read_performance` insists are null go unchecked in this partial form.
struct PartialPerformance {
  uint64_t id, start;
};

struct PartialCitm {
  std::vector<PartialPerformance> performances;
};

PartialCitm read_partial_citm(od::document &doc) {
  od::object o = doc.get_object();
  PartialCitm c;
  c.performances = vec(o["performances"], [](od::value v) {
    od::object p = v.get_object();
    PartialPerformance out;
    out.id = uint<uint64_t>(p["id"]);
    out.start = uint<uint64_t>(p["start"]);
    return out;
  });
  return c;
}

uint64_t digest(const PartialCitm &c) {
  uint64_t sum = 0;
  for (const PartialPerformance &p : c.performances) sum += p.id + p.start;
  return sum;
}

// Flattened as well: `geometry_type` is the `type` inside `geometry`, distinct from the feature's
// own.
struct PartialFeature {
  std::string type, geometry_type;
};

struct PartialCanada {
  std::string type;
  std::vector<PartialFeature> features;
};

PartialCanada read_partial_canada(od::document &doc) {
  od::object o = doc.get_object();
  PartialCanada c;
  c.type = str(o["type"]);
  c.features = vec(o["features"], [](od::value v) {
    od::object f = v.get_object();
    PartialFeature out;
    out.type = str(f["type"]);
    // The coordinates, the bulk of a feature, are never converted to doubles here.
    out.geometry_type = str(f["geometry"].get_object()["type"]);
    return out;
  });
  return c;
}

// Counts string lengths, not contents: with a collection type of 17 bytes and one feature whose
// types have 7 bytes each, the result is 17 + 1 + 7 + 7 = 32.
uint64_t digest(const PartialCanada &c) {
  uint64_t sum = c.type.size() + c.features.size();
  for (const PartialFeature &f : c.features) sum += f.type.size() + f.geometry_type.size();
  return sum;
}

// ---------------------------------------------------------------------------------------

volatile uint64_t sink;

// Loads one document, reads it once to print its digest, then times repeated reads and prints the
// median speed. Returns false, after a message on stderr, if the file cannot be loaded or that
// first read fails.
template <class Read>
bool run(const std::string &dir, const char *name, double seconds, Read read,
         const char *measure = "from_str") {
  std::string path = dir + "/" + name + ".json";
  // simdjson may read beyond the end of the text, so the input needs the extra padding this type
  // allocates.
  simdjson::padded_string json;
  if (auto error = simdjson::padded_string::load(path).get(json)) {
    std::fprintf(stderr, "simdjson_typed: %s: %s\n", path.c_str(),
                 simdjson::error_message(error));
    return false;
  }
  // One parser serves every pass, so its internal buffers are reused instead of being allocated
  // within each timing. It can have only one live document at a time, which is why each `doc` is
  // confined to its own scope.
  od::parser parser;
  try {
    od::document doc = parser.iterate(json);
    // The read and the digest finish before printf is entered, so an exception leaves no partial
    // line on stdout.
    std::printf("%s %s %llu\n", std::strcmp(measure, "from_str") == 0 ? "digest" : "partial_digest",
                name, static_cast<unsigned long long>(digest(read(doc))));
  } catch (const simdjson::simdjson_error &e) {
    std::fprintf(stderr, "simdjson_typed: %s: %s\n", path.c_str(), e.what());
    return false;
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> runs;
  // Taken before the warm-up pass, which therefore counts towards `seconds` although it is not
  // recorded in `runs`.
  auto started = clock::now();
  // A pass covers indexing the text, building the structs and, as `value` goes out of scope,
  // freeing them.
  auto once = [&] {
    od::document doc = parser.iterate(json);
    auto value = read(doc);
    // Writing the value's address to a volatile gives each pass an observable effect tied to the
    // value it built.
    sink = sink + reinterpret_cast<uintptr_t>(&value);
  };
  // Untimed, so first-use costs such as growing the parser's buffers stay out of the measurements.
  once();
  // At least five timings are taken however small `seconds` is. With 0.5 seconds and passes of
  // 0.2, the loop still runs five times and ends after about 1.2 seconds, warm-up included.
  while (runs.size() < 5 ||
         std::chrono::duration<double>(clock::now() - started).count() < seconds) {
    auto start = clock::now();
    once();
    runs.push_back(std::chrono::duration<double>(clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  // Never out of range, as there are at least five entries. Five runs give index 2, the middle
  // one; six give index 3, the upper of the two middle ones.
  double median = runs[runs.size() / 2];
  // Decimal megabytes: 2,000,000 bytes at a median of 0.001 seconds print as 2000.0. Partial reads
  // are also divided into the full document size, so their figure counts skipped bytes.
  std::printf("%s %s %.1f\n", measure, name, double(json.size()) / median / 1e6);
  return true;
}

}  // namespace

// Exits with 2 for wrong usage, 1 if a document fails and 0 otherwise.
int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: simdjson_typed CORPUS_DIR [SECONDS]\n");
    return 2;
  }
  std::string dir = argv[1];
  // Goes to stderr, so stdout holds nothing but the digest and speed lines.
  std::fprintf(stderr, "simdjson " SIMDJSON_STRINGIFY(SIMDJSON_VERSION) ", kernel %s\n",
               simdjson::get_active_implementation()->name().c_str());
  // `atof` returns 0 for text that is not a number, which leaves the minimum of five timings per
  // document.
  double seconds = argc == 3 ? std::atof(argv[2]) : 0.5;
  // The `&&` chain stops at the first failure, so later documents print nothing after one has
  // failed. The full reads come before the partial ones, and each call loads its file again.
  bool ok = run(dir, "twitter", seconds, read_twitter) &&
            run(dir, "citm_catalog", seconds, read_citm) &&
            run(dir, "canada", seconds, read_canada) &&
            run(dir, "twitter", seconds, read_partial_twitter, "partial") &&
            run(dir, "citm_catalog", seconds, read_partial_citm, "partial") &&
            run(dir, "canada", seconds, read_partial_canada, "partial");
  return ok ? 0 : 1;
}
