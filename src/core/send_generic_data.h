// Payload records for channels that carry several values: SendGenericData<T>, <T, U> and <T, U, V>
// hold their values in Tdata, Udata and Vdata, in the order the constructor takes them.
#pragma once

#include <utility>

namespace Corvane::Core {

namespace detail {
struct NoData {};
}  // namespace detail

template <class T, class U = detail::NoData, class V = detail::NoData>
struct SendGenericData {
    T Tdata;
    U Udata;
    V Vdata;
    SendGenericData(T t, U u, V v) : Tdata(std::move(t)), Udata(std::move(u)), Vdata(std::move(v)) {}
};

template <class T>
struct SendGenericData<T, detail::NoData, detail::NoData> {
    T Tdata;
    explicit SendGenericData(T t) : Tdata(std::move(t)) {}
};

template <class T, class U>
struct SendGenericData<T, U, detail::NoData> {
    T Tdata;
    U Udata;
    SendGenericData(T t, U u) : Tdata(std::move(t)), Udata(std::move(u)) {}
};

}  // namespace Corvane::Core
