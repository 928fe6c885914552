// One record of a configuration table: a decoded message of a registered
// record type whose type has an int32 field "ID", the record's key. The
// message is shared: every holder sees the same record, and it lives as long
// as its last holder, so a table cleared while a caller holds a record leaves
// that record intact. Main thread only.
#pragma once

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>

namespace res {

class IndexableConfig {
 public:
  // The key field of a record type; none when the type has no int32 field "ID".
  static const google::protobuf::FieldDescriptor* KeyField(const google::protobuf::Descriptor& type) {
    const google::protobuf::FieldDescriptor* field = type.FindFieldByName("ID");
    if (field == nullptr || field->is_repeated() ||
        field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32)
      return nullptr;
    return field;
  }

  // None.
  IndexableConfig() = default;
  // A record over `message`; none when its type has no key field.
  explicit IndexableConfig(std::shared_ptr<google::protobuf::Message> message) {
    if (!message) return;
    key_ = KeyField(*message->GetDescriptor());
    if (key_ != nullptr) message_ = std::move(message);
  }

  explicit operator bool() const { return message_ != nullptr; }

  // 0 for none.
  std::int32_t ID() const { return message_ ? message_->GetReflection()->GetInt32(*message_, key_) : 0; }
  void SetID(std::int32_t id) {
    if (message_) message_->GetReflection()->SetInt32(message_.get(), key_, id);
  }

  const google::protobuf::Message* message() const { return message_.get(); }
  const std::shared_ptr<google::protobuf::Message>& shared() const { return message_; }

  // The record as an M, sharing its lifetime; none for none or another type.
  template <class M>
  std::shared_ptr<const M> As() const {
    if (!message_ || message_->GetDescriptor() != M::descriptor()) return nullptr;
    return std::shared_ptr<const M>(message_, static_cast<const M*>(message_.get()));
  }

 private:
  std::shared_ptr<google::protobuf::Message> message_;
  const google::protobuf::FieldDescriptor* key_ = nullptr;
};

}  // namespace res
