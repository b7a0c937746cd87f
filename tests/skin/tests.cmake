# The skin test decodes the committed images with the same library the editor uses.
find_package(PNG REQUIRED)
target_link_libraries(${exe} PRIVATE PNG::PNG)
