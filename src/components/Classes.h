// Base classes of the component library: objects, owned components, events,
// and the tables through which a form's layout binds fields and handlers by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "FormStream.h"
#include "Types.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, TShiftState shift)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
// A published method without parameters: found by name, but it fits no event.
using TProcedure = std::function<void()>;

// A published method looked up by name: one of the event types, a procedure, or none.
using TMethod = std::variant<std::monostate, TNotifyEvent, TKeyEvent, TMouseEvent, TProcedure>;

// What a component needs while the layout reader sets its properties.
class TPropertyContext {
 public:
  virtual ~TPropertyContext() = default;
  // The root form's published method of that name; throws when there is none.
  virtual TMethod FindMethod(const std::string& name) = 0;
};

// A component has a name and may own other components, which it frees, last
// created first, when it is freed itself. A component freed on its own leaves
// its owner's list.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Component(int index) const { return components_[index].get(); }
  TComponent* FindComponent(const std::string& name) const;

  // Sets one property read from the layout. The base knows Name, Left, Top and
  // Tag; every other name is left to the class, and an unknown one is an error.
  virtual void SetProperty(const std::string& name, const TValue& value, TPropertyContext& context);
  // A child object of the layout nested in this one; the form adopts it.
  virtual void AddLayoutChild(TComponent& child) { (void)child; }
  // Called once all of the component's properties have been read from the layout.
  virtual void Loaded() {}

  int DesignLeft = 0;
  int DesignTop = 0;

 protected:
  void DestroyLastComponent();
  [[noreturn]] void UnknownProperty(const std::string& name) const;
  // Takes ownership: the component is freed with this one.
  void InsertComponent(std::unique_ptr<TComponent> component);

 private:
  friend class TComponentFactory;
  void ExtractComponent(TComponent& component);

  std::string name_;
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

// Classes that the layout reader can create by name.
class TComponentFactory {
 public:
  using TCreator = std::function<TComponent*(TComponent* owner)>;
  static void Register(const std::string& className, TCreator creator);
  static bool IsRegistered(const std::string& className);
  // Creates an instance owned by owner; throws EReadError for an unknown class.
  static TComponent& Create(const std::string& className, TComponent& owner);

 private:
  static std::map<std::string, TCreator>& Registry();
};

// Registers the library's own component classes (images, menus).
void RegisterComponentClasses();

// Value conversions for property setters; each throws EReadError on a mismatch.
std::int32_t IntValue(const TValue& value, const std::string& property);
bool BoolValue(const TValue& value, const std::string& property);
std::string StringValue(const TValue& value, const std::string& property);
std::string IdentValue(const TValue& value, const std::string& property);
const TBytes& BinaryValue(const TValue& value, const std::string& property);
// An integer that must lie in minimum..maximum, else the layout is damaged.
std::int32_t IntValueIn(const TValue& value, const std::string& property, std::int32_t minimum,
                        std::int32_t maximum);
// Positions and sizes: what a window system's 16-bit coordinates hold.
constexpr std::int32_t kMaxCoordinate = 32767;
std::int32_t CoordinateValue(const TValue& value, const std::string& property);
[[noreturn]] void ThrowOutOfRange(const std::string& property, const std::string& what);
[[noreturn]] void ThrowIncompatibleHandler(const std::string& property);

// A form class's published fields and methods, looked up by name when its
// layout is read: the layout binds components to fields and events to methods.
class TPublishedTable {
 public:
  using TFieldBinder = std::function<bool(TComponent& form, TComponent& component)>;
  using TFieldCheck = std::function<bool(TComponent& form)>;
  using TMethodBinder = std::function<TMethod(TComponent& form)>;

  explicit TPublishedTable(std::string className) : ClassName(std::move(className)) {}
  const std::string ClassName;

  template <class TForm, class TField>
  TPublishedTable& Field(const std::string& name, TField* TForm::*field) {
    fields_[name] = [field](TComponent& form, TComponent& component) {
      auto* typed = dynamic_cast<TField*>(&component);
      if (typed) static_cast<TForm&>(form).*field = typed;
      return typed != nullptr;
    };
    bound_[name] = [field](TComponent& form) { return static_cast<TForm&>(form).*field != nullptr; };
    return *this;
  }

  template <class TForm>
  TPublishedTable& Method(const std::string& name, void (TForm::*method)()) {
    methods_[name] = [method](TComponent& form) -> TMethod {
      auto& self = static_cast<TForm&>(form);
      return TProcedure([&self, method] { (self.*method)(); });
    };
    return *this;
  }

  template <class TForm>
  TPublishedTable& Method(const std::string& name, void (TForm::*method)(TObject*)) {
    methods_[name] = [method](TComponent& form) -> TMethod {
      auto& self = static_cast<TForm&>(form);
      return TNotifyEvent([&self, method](TObject* sender) { (self.*method)(sender); });
    };
    return *this;
  }

  template <class TForm>
  TPublishedTable& Method(const std::string& name, void (TForm::*method)(TObject*, std::uint16_t&, TShiftState)) {
    methods_[name] = [method](TComponent& form) -> TMethod {
      auto& self = static_cast<TForm&>(form);
      return TKeyEvent([&self, method](TObject* s, std::uint16_t& k, TShiftState sh) { (self.*method)(s, k, sh); });
    };
    return *this;
  }

  template <class TForm>
  TPublishedTable& Method(const std::string& name,
                          void (TForm::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
    methods_[name] = [method](TComponent& form) -> TMethod {
      auto& self = static_cast<TForm&>(form);
      return TMouseEvent([&self, method](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        (self.*method)(s, b, sh, x, y);
      });
    };
    return *this;
  }

  // The name assistive technology gives a component ("Drawing screen").
  TPublishedTable& AccessibleName(const std::string& component, std::string name) {
    accessibleNames_[component] = std::move(name);
    return *this;
  }
  // Empty for a component given none.
  std::string AccessibleNameOf(const std::string& component) const;

  // Not published: returns false. Published with another type: throws EReadError.
  bool BindField(TComponent& form, TComponent& component) const;
  // Throws EReadError when no method has that name.
  TMethod FindMethod(TComponent& form, const std::string& name) const;
  // Throws EReadError naming the first published field the layout left unbound:
  // a form is only ever used whole.
  void CheckAllFieldsBound(TComponent& form) const;

 private:
  std::map<std::string, TFieldBinder> fields_;
  std::map<std::string, TFieldCheck> bound_;
  std::map<std::string, TMethodBinder> methods_;
  std::map<std::string, std::string> accessibleNames_;
};

// Assigns a bound handler to an event of type TEvent; throws EReadError when
// the handler's signature does not fit the event.
template <class TEvent>
void AssignEvent(TEvent& event, const TValue& value, const std::string& property, TPropertyContext& context) {
  TMethod method = context.FindMethod(IdentValue(value, property));
  auto* typed = std::get_if<TEvent>(&method);
  if (!typed) ThrowIncompatibleHandler(property);
  event = *typed;
}
