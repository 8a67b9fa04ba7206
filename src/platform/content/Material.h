#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/base/NamedValues.h"
#include "platform/content/Picture.h"

namespace curbside {

/// Surface description a renderer draws with: a shader name, named colour and float
/// properties. The main colour is the "_BaseColor" property. A material loaded from content
/// is shared by every renderer that names it; a renderer's own copy is made on demand.
class Material {
  public:
    static constexpr std::string_view kMainColor = "_BaseColor";
    /// The one texture a material may name: a picture that multiplies the base colour.
    static constexpr std::string_view kMainTexture = "_BaseMap";

    explicit Material(std::string path = {}) : path_(std::move(path)) {}

    /// Content path it was loaded from ("materials/CarBody0"); empty for run-time copies.
    const std::string& path() const { return path_; }
    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    Color color() const { return getColor(kMainColor); }
    void setColor(Color c) { setColor(kMainColor, c); }
    /// White when the property is not set.
    Color getColor(std::string_view property) const;
    void setColor(std::string_view property, Color c);
    bool hasColor(std::string_view property) const;
    /// 0 when the property is not set.
    float getFloat(std::string_view property) const;
    void setFloat(std::string_view property, float v);
    bool hasFloat(std::string_view property) const;

    /// The content path of the base colour's picture ("textures/Facades", a PNG); empty
    /// when the colour alone paints the surface.
    const std::string& texture() const { return texture_; }
    /// That picture's pixels, decoded when the material loaded; null without a texture.
    const std::shared_ptr<const Picture>& texturePicture() const { return texturePicture_; }
    void setTexture(std::string path, std::shared_ptr<const Picture> picture) {
        texture_ = std::move(path);
        texturePicture_ = std::move(picture);
    }

    /// A copy that a single renderer owns; it keeps the source's path for messages.
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  private:
    std::string path_;
    std::string shader_ = "standard";
    NamedValues<Color> colors_;
    NamedValues<float> floats_;
    std::string texture_;
    std::shared_ptr<const Picture> texturePicture_;
};

}  // namespace curbside
