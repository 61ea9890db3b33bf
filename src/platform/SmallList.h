#pragma once
// A growing list of plain values that keeps its first N in place and only
// asks the heap for room beyond them. A copy of a soldier or a shell makes
// a few such lists (its objects, its components) and throws them away at
// once; kept in place they cost no allocation at all.

#include <cstddef>
#include <type_traits>
#include <vector>

template <class T, size_t N>
class SmallList {
  static_assert(std::is_trivially_copyable_v<T>, "SmallList holds plain values");

 public:
  void push_back(const T& v) {
    if (size_ < N) {
      inPlace_[size_] = v;
    } else {
      if (size_ == N) spilled_.assign(inPlace_, inPlace_ + N);
      spilled_.push_back(v);
    }
    ++size_;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return size_ > N ? spilled_.data() : inPlace_; }
  T* end() { return begin() + size_; }
  const T* begin() const { return size_ > N ? spilled_.data() : inPlace_; }
  const T* end() const { return begin() + size_; }

 private:
  size_t size_ = 0;
  T inPlace_[N];
  // All of the values once there are more than N.
  std::vector<T> spilled_;
};
