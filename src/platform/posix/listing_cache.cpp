/*
 * Keeps what cursors learn about directories in maps that are filled only while an open() is
 * outstanding. Listings are stored by device and inode, so different routes to one directory share
 * a listing; separate maps lead from a base or a route to that key. While the cache is closed,
 * lookups find nothing and additions are ignored, so callers need not check first.
 */
#include "platform/posix/listing_cache.h"

#include <algorithm>

namespace quorvel::platform {

void ListingCache::close() {
  if (depth_ == 0) return;
  // Opens nest: after two open() calls the first close() only lowers depth_ to 1, and the second
  // empties the maps. failedLookup_ stays readable until the next outermost open().
  if (--depth_ == 0) {
    listings_.clear();
    bases_.clear();
    routes_.clear();
    opened_.clear();
    refused_.clear();
  }
}

int ListingCache::openedDirectory(const std::string& route) const {
  const auto it = opened_.find(route);
  return it == opened_.end() ? -1 : it->second.get();
}

int ListingCache::keepOpen(const std::string& route, UniqueFd& fd) {
  if (!isOpen()) return -1;
  UniqueFd& kept = opened_[route];
  kept = std::move(fd);
  return kept.get();
}

RefusedMoves& ListingCache::refusedOn(dev_t device) {
  // The one spare record is reset on each call, so a refusal noted for one card does not carry
  // over to the next.
  if (!isOpen()) return unkept_ = RefusedMoves{};
  return refused_[device];
}

Listing* ListingCache::find(const DirKey& key) {
  if (!isOpen()) return nullptr;
  const auto it = listings_.find(key);
  return it == listings_.end() ? nullptr : &it->second;
}

Listing* ListingCache::keep(const DirKey& key, Listing listing) {
  if (!isOpen()) return nullptr;
  // An unordered_map does not move its elements when it grows, so the pointer returned survives
  // later insertions.
  Listing& kept = listings_[key];
  kept = std::move(listing);
  return &kept;
}

std::optional<DirKey> ListingCache::baseKey(std::string_view base) const {
  if (!isOpen()) return std::nullopt;
  const auto it = bases_.find(std::string(base));
  if (it == bases_.end()) return std::nullopt;
  return it->second;
}

void ListingCache::rememberBase(std::string_view base, const DirKey& key) {
  if (isOpen()) bases_[std::string(base)] = key;
}

std::optional<DirKey> ListingCache::routeKey(const std::string& route) const {
  const auto it = routes_.find(route);
  if (it == routes_.end()) return std::nullopt;
  return it->second;
}

void ListingCache::rememberRoute(const std::string& route, const DirKey& key) {
  if (isOpen()) routes_[route] = key;
}

void ListingCache::added(const DirKey& dir, std::string_view name,
                         unsigned char type) {
  Listing* listing = find(dir);
  if (!listing) return;
  // Dropping an entry of the same name first keeps a replaced file from being listed twice, and
  // its old size or key goes with it.
  std::erase_if(*listing, [&](const DirEntry& e) { return e.name == name; });
  listing->push_back(DirEntry{.name = std::string(name), .type = type});
}

void ListingCache::removed(const DirKey& dir, std::string_view name) {
  Listing* listing = find(dir);
  if (!listing) return;
  // A name spelled otherwise than the listing has it (found by its exact
  // spelling on a case-insensitive card): forget the listing rather than
  // guess which entry went.
  if (std::erase_if(*listing,
                    [&](const DirEntry& e) { return e.name == name; }) == 0) {
    listings_.erase(dir);
  }
}

}  // namespace quorvel::platform
