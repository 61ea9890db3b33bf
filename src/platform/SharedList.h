#pragma once
// A list of values that copies share until one of them changes (copy on
// write). It reads like a std::vector (size, indexing, iteration, comparison
// with a vector) and changes like one (clear, push_back, append); a change
// to a shared list first makes it a list of its own. Thousands of soldiers
// of one troop stream walk the same road: they hold one list between them.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

template <class T>
class SharedList {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;
  using size_type = size_t;

  SharedList() = default;
  SharedList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  explicit SharedList(std::vector<T> values) {
    if (!values.empty()) data_ = std::make_shared<std::vector<T>>(std::move(values));
  }

  // --- reading
  size_t size() const { return data_ ? data_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t i) const { return (*data_)[i]; }
  const T& front() const { return data_->front(); }
  const T& back() const { return data_->back(); }
  const T* begin() const { return data_ ? data_->data() : nullptr; }
  const T* end() const { return data_ ? data_->data() + data_->size() : nullptr; }
  /// The values as a vector (a copy).
  operator std::vector<T>() const { return data_ ? *data_ : std::vector<T>(); }
  /// True when both hold the very same storage (not just equal values).
  bool sharesWith(const SharedList& other) const { return data_ && data_ == other.data_; }

  // --- changing (a shared list first takes a copy of its own)
  void clear() { data_.reset(); }
  void reserve(size_t n) { own().reserve(n); }
  void push_back(const T& v) { own().push_back(v); }
  template <class It>
  void append(It first, It last) {
    if (first != last) own().insert(own().end(), first, last);
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    append(first, last);
  }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    return a.data_ == b.data_ || Same(a, b.begin(), b.size());
  }
  friend bool operator==(const SharedList& a, const std::vector<T>& b) {
    return Same(a, b.data(), b.size());
  }
  friend std::ostream& operator<<(std::ostream& out, const SharedList& list) {
    out << '{';
    for (size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << list[i];
    return out << '}';
  }

 private:
  static bool Same(const SharedList& a, const T* b, size_t n) {
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  std::vector<T>& own() {
    if (!data_)
      data_ = std::make_shared<std::vector<T>>();
    else if (data_.use_count() > 1)
      data_ = std::make_shared<std::vector<T>>(*data_);
    return *data_;
  }
  std::shared_ptr<std::vector<T>> data_;
};
