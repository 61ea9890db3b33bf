#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

/// A growing array of plain values that is never cleared to zero: the
/// merged batch of a burst of effects is refilled every frame, and
/// value-initialising it first cost as much as filling it.
template <class T>
class ScratchArray {
 public:
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  /// Makes room for `more` values after the current ones.
  T* Grow(size_t more) {
    if (size_ + more > capacity_) {
      const size_t cap = std::max(size_ + more, capacity_ + capacity_ / 2);
      std::unique_ptr<T[]> bigger(new T[cap]);
      if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
      data_ = std::move(bigger);
      capacity_ = cap;
    }
    return data_.get() + size_;
  }
  void SetSize(size_t n) { size_ = n; }
  T& operator[](size_t i) { return data_[i]; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0, capacity_ = 0;
};
