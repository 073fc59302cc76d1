#pragma once
// The transcript's object reference: "<Name>", Name being the last component
// of the object's dynamic class name without template arguments, or "null".

#include <memory>
#include <string>
#include <typeinfo>

namespace simcore {

// "zelk::ZelkServer::KalmiClient" -> "KalmiClient", "zelk::Server<X>" -> "Server".
std::string lastNameComponent(const std::string& qualifiedName);
std::string demangle(const char* mangled);
std::string objectName(const std::type_info& type);

template <class T>
std::string objectRef(const T* object) {
  return object ? "<" + objectName(typeid(*object)) + ">" : "null";
}

template <class T>
std::string objectRef(const std::shared_ptr<T>& object) {
  return objectRef(object.get());
}

}  // namespace simcore
