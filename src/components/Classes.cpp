/*
 * Keeps components in a tree of ownership and ties a form's layout to code by name. The factory
 * looks up a class name, builds the component and puts it in its owner's list; SetProperty then
 * takes one property at a time, passing its value through a converter that throws EReadError on a
 * wrong type. A published table maps component names to form fields and handler names to methods.
 * CheckAllFieldsBound is meaningful only after the layout's components have gone through
 * BindField.
 */
#include "Classes.h"

#include "SysUtils.h"

TComponent::TComponent(TComponent* owner) : owner_(owner) {}

TComponent::~TComponent() {
  while (!components_.empty()) DestroyLastComponent();
  if (owner_) owner_->ExtractComponent(*this);
}

// The child leaves the list before it dies, so code running in its destructor never finds a
// half-destroyed entry there. Clearing owner_ keeps that destructor from calling back into
// ExtractComponent. The delete itself happens when last goes out of scope.
void TComponent::DestroyLastComponent() {
  std::unique_ptr<TComponent> last = std::move(components_.back());
  components_.pop_back();
  last->owner_ = nullptr;  // already out of the list
}

// Reached from the destructor of a component deleted directly. One that dies before it was
// inserted is not in the list, and then nothing happens.
void TComponent::ExtractComponent(TComponent& component) {
  for (auto it = components_.begin(); it != components_.end(); ++it)
    if (it->get() == &component) {
      it->release();  // the component is being destroyed by its own delete
      components_.erase(it);
      return;
    }
}

// Searches only the components owned directly, not their own children; with duplicate names the
// earliest inserted wins.
TComponent* TComponent::FindComponent(const std::string& name) const {
  for (const auto& c : components_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
}

void TComponent::SetProperty(const std::string& name, const TValue& value, TPropertyContext& context) {
  (void)context;
  if (name == "Left") DesignLeft = CoordinateValue(value, name_ + "." + name);
  else if (name == "Top") DesignTop = CoordinateValue(value, name_ + "." + name);
  else if (name == "Tag") IntValue(value, name);
  else UnknownProperty(name);
}

void TComponent::UnknownProperty(const std::string& name) const {
  throw EReadError("Error reading " + name_ + "." + name + ": Property " + name + " does not exist");
}

std::map<std::string, TComponentFactory::TCreator>& TComponentFactory::Registry() {
  // Built on first use, so classes can be registered from static initializers in whatever order
  // these run.
  static std::map<std::string, TCreator> registry;
  return registry;
}

void TComponentFactory::Register(const std::string& className, TCreator creator) {
  Registry()[className] = std::move(creator);
}

bool TComponentFactory::IsRegistered(const std::string& className) { return Registry().count(className) != 0; }

TComponent& TComponentFactory::Create(const std::string& className, TComponent& owner) {
  auto it = Registry().find(className);
  if (it == Registry().end()) throw EReadError("Class " + className + " not found");
  // Held by a unique_ptr until the owner has it, so a failing insertion frees it. The reference
  // returned stays valid because the list stores pointers, not components.
  std::unique_ptr<TComponent> component(it->second(&owner));
  TComponent& result = *component;
  owner.InsertComponent(std::move(component));
  return result;
}

namespace {
[[noreturn]] void WrongType(const std::string& property, const TValue& value) {
  throw EReadError("Invalid property value for " + property + ": " + DescribeValue(value));
}
}  // namespace

std::int32_t IntValue(const TValue& value, const std::string& property) {
  if (auto* v = std::get_if<std::int32_t>(&value)) return *v;
  WrongType(property, value);
}

std::int32_t IntValueIn(const TValue& value, const std::string& property, std::int32_t minimum,
                        std::int32_t maximum) {
  const std::int32_t v = IntValue(value, property);
  if (v < minimum || v > maximum)
    ThrowOutOfRange(property, std::to_string(v) + " is outside " + std::to_string(minimum) + ".." +
                                  std::to_string(maximum));
  return v;
}

std::int32_t CoordinateValue(const TValue& value, const std::string& property) {
  // Both ends are allowed: 32767 and -32767 pass, while 32768 and -32768 throw.
  return IntValueIn(value, property, -kMaxCoordinate, kMaxCoordinate);
}

void ThrowOutOfRange(const std::string& property, const std::string& what) {
  throw EReadError("Invalid property value for " + property + ": " + what);
}

bool BoolValue(const TValue& value, const std::string& property) {
  if (auto* v = std::get_if<bool>(&value)) return *v;
  WrongType(property, value);
}

std::string StringValue(const TValue& value, const std::string& property) {
  if (auto* v = std::get_if<std::string>(&value)) return *v;
  WrongType(property, value);
}

std::string IdentValue(const TValue& value, const std::string& property) {
  if (auto* v = std::get_if<TIdent>(&value)) return v->Name;
  WrongType(property, value);
}

// Returns a reference into value, which must outlive its use.
const TBytes& BinaryValue(const TValue& value, const std::string& property) {
  if (auto* v = std::get_if<TBytes>(&value)) return *v;
  WrongType(property, value);
}

void ThrowIncompatibleHandler(const std::string& property) {
  throw EReadError("Invalid property value for " + property + ": the handler does not fit the event");
}

std::string TPublishedTable::AccessibleNameOf(const std::string& component) const {
  const auto it = accessibleNames_.find(component);
  return it == accessibleNames_.end() ? std::string() : it->second;
}

bool TPublishedTable::BindField(TComponent& form, TComponent& component) const {
  auto it = fields_.find(component.Name());
  if (it == fields_.end()) return false;
  if (!it->second(form, component))
    throw EReadError("Invalid stream format: field " + component.Name() + " does not fit its component's class");
  return true;
}

TMethod TPublishedTable::FindMethod(TComponent& form, const std::string& name) const {
  auto it = methods_.find(name);
  if (it == methods_.end()) throw EReadError("Invalid property value: method " + name + " not found");
  // The handler holds a reference to the form and must not be called after the form is gone.
  return it->second(form);
}

// A field counts as bound when it is not null, so a form must start with its published fields
// null.
void TPublishedTable::CheckAllFieldsBound(TComponent& form) const {
  for (const auto& [name, isBound] : bound_)
    if (!isBound(form)) throw EReadError("Invalid stream format: the layout has no component " + name);
}
