Shader "QXN2/QXN2_Character" {
  Properties { _MainTex ("Texture", 2D) = "white" {} _GlobalQXNShadowColor ("Shadow", Color) = (0, 0, 0, 0.5) }
  SubShader { Tags { "RenderType" = "Opaque" } Pass { } }
}
